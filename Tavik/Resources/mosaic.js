{
  "pipeline": [
    {
      "name": "mosaicTiles",
      "attr": {
        "cell": 28,
        "grout": 0.08
      }
    }
  ]
}
