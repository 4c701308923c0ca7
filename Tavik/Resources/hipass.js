{
  "pipeline": [
    {
      "name": "fork"
    },
    {
      "name": "colorGrade",
      "attr": {
        "saturation": 0.0
      }
    },
    {
      "name": "gaussian_blur",
      "attr": {
        "sigma": 8.0
      }
    },
    {
      "name": "highPass",
      "attr": {
        "gain": 5.0
      }
    }
  ]
}
