{
  "pipeline": [
    {
      "name": "fork"
    },
    {
      "name": "gaussian_blur",
      "attr": {
        "sigma": 6.0
      }
    },
    {
      "name": "skinSmooth",
      "attr": {
        "amount": 0.85
      }
    }
  ]
}
