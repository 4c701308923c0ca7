{
  "pipeline": [
    {
      "name": "gaussian_blur",
      "attr": {
        "sigma": 3.0
      }
    },
    {
      "name": "dotMatrix",
      "attr": {
        "cell": 12
      }
    }
  ]
}
