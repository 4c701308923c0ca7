{
  "pipeline": [
    {
      "name": "fork"
    },
    {
      "name": "fork"
    },
    {
      "name": "previous"
    },
    {
      "name": "difference"
    },
    {
      "name": "motionHighlight",
      "attr": {
        "threshold": 0.06
      }
    }
  ]
}
