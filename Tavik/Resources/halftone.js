{
  "pipeline": [
    {
      "name": "gaussian_blur",
      "attr": {
        "sigma": 2.0
      }
    },
    {
      "name": "halftoneDots",
      "attr": {
        "cell": 9,
        "angle": 0.4
      }
    }
  ]
}
