{
  "pipeline": [
    {
      "name": "fork"
    },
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
        "sigma": 6.0
      }
    },
    {
      "name": "highPass",
      "attr": {
        "gain": 4.0
      }
    },
    {
      "name": "swap"
    },
    {
      "name": "gaussian_blur",
      "attr": {
        "sigma": 2.0
      }
    },
    {
      "name": "posterize",
      "attr": {
        "levels": 6
      }
    },
    {
      "name": "overlay"
    }
  ]
}
