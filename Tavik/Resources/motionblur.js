{
  "pipeline": [
    {
      "name": "previous"
    },
    {
      "name": "mix",
      "attr": {
        "ratio": "trail"
      }
    },
    {
      "name": "fork"
    }
  ],
  "variables": {
    "trail": [
      0.3
    ]
  },
  "dynamics": {
    "trail": {
      "type": "sin",
      "interval": 4,
      "range": [
        0.18,
        0.4
      ]
    }
  }
}
