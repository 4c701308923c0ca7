{
  "pipeline": [
    {
      "name": "gaussian_blur",
      "attr": {
        "sigma": 6.0
      }
    },
    {
      "name": "mosaicTiles",
      "attr": {
        "cell": 28,
        "grout": 0.08
      }
    }
  ]
}
