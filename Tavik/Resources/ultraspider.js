{
  "pipeline": [
    {
      "name": "vhsFilter",
      "attr": {
        "time": "tape",
        "noise": 0.3,
        "tracking": 1.0
      }
    },
    {
      "name": "channelOffset",
      "attr": {
        "amount": "wobble"
      }
    }
  ],
  "dynamics": {
    "tape": {
      "type": "sin",
      "interval": 400,
      "range": [
        0,
        200
      ]
    },
    "wobble": {
      "type": "sin",
      "interval": 0.7,
      "range": [
        2,
        10
      ]
    }
  }
}
