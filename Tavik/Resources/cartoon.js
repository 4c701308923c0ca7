{
  "pipeline": [
    {
      "name": "fork"
    },
    {
      "name": "gaussian_blur",
      "attr": {
        "sigma": 2.5
      }
    },
    {
      "name": "posterize",
      "attr": {
        "levels": 5
      }
    },
    {
      "name": "colorGrade",
      "attr": {
        "saturation": 1.35
      }
    },
    {
      "name": "swap"
    },
    {
      "name": "sobel_mps"
    },
    {
      "name": "inkEdges",
      "attr": {
        "threshold": 0.2
      }
    }
  ]
}
