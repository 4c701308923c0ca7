{
  "pipeline": [
    {
      "name": "dotMatrix",
      "attr": {
        "cell": 12
      }
    }
  ]
}
