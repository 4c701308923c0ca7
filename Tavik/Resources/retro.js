{
  "pipeline": [
    {
      "name": "colorGrade",
      "attr": {
        "shadows": [
          0.12,
          0.08,
          0.05
        ],
        "highlights": [
          0.98,
          0.9,
          0.72
        ],
        "saturation": 0.55,
        "contrast": 0.9
      }
    },
    {
      "name": "vignette",
      "attr": {
        "strength": 0.7
      }
    }
  ]
}
