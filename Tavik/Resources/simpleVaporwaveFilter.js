{
  "pipeline": [
    {
      "name": "vaporwave",
      "attr": {
        "shift": "shift"
      }
    },
    {
      "name": "channelOffset",
      "attr": {
        "amount": 4
      }
    }
  ],
  "dynamics": {
    "shift": {
      "type": "sin",
      "interval": 6,
      "range": [
        0,
        1
      ]
    }
  }
}
