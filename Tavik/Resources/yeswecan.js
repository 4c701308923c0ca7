{
  "pipeline": [
    {
      "name": "gaussian_blur",
      "attr": {
        "sigma": 1.5
      }
    },
    {
      "name": "threeTone"
    }
  ]
}
