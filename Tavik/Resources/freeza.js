{
  "pipeline": [
    {
      "name": "colorGrade",
      "attr": {
        "shadows": [
          0.0,
          0.05,
          0.2
        ],
        "highlights": [
          0.78,
          0.95,
          1.0
        ],
        "saturation": 0.35,
        "contrast": 1.25
      }
    }
  ]
}
