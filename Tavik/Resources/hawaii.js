{
  "pipeline": [
    {
      "name": "colorGrade",
      "attr": {
        "shadows": [
          0.0,
          0.22,
          0.3
        ],
        "highlights": [
          1.0,
          0.82,
          0.6
        ],
        "saturation": 1.7,
        "contrast": 1.2
      }
    },
    {
      "name": "vignette",
      "attr": {
        "strength": 0.35
      }
    }
  ]
}
