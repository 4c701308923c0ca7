{
  "pipeline": [
    {
      "name": "fork"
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
