{
  "pipeline": [
    {
      "name": "halftoneDots",
      "attr": {
        "cell": 9,
        "angle": 0.4
      }
    }
  ]
}
