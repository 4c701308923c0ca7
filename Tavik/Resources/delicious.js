{
  "pipeline": [
    {
      "name": "colorGrade",
      "attr": {
        "shadows": [
          0.16,
          0.06,
          0.0
        ],
        "highlights": [
          1.0,
          0.9,
          0.7
        ],
        "saturation": 1.4,
        "contrast": 1.25
      }
    },
    {
      "name": "vignette",
      "attr": {
        "strength": 0.25
      }
    }
  ]
}
