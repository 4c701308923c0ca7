{
  "pipeline": [
    {
      "name": "channelOffset",
      "attr": {
        "amount": "offset",
        "angle": 0.3
      }
    }
  ],
  "dynamics": {
    "offset": {
      "type": "sin",
      "interval": 2.5,
      "range": [
        -14,
        14
      ]
    }
  }
}
