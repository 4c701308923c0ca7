{
  "pipeline": [
    {
      "name": "sobel_mps"
    },
    {
      "name": "gain",
      "attr": {
        "gain": [
          0.4,
          1.4,
          2.0
        ]
      }
    },
    {
      "name": "colorKernel",
      "attr": {
        "time": "hue"
      }
    },
    {
      "name": "fork"
    },
    {
      "name": "gaussian_blur",
      "attr": {
        "sigma": 5.0
      }
    },
    {
      "name": "screen"
    }
  ],
  "dynamics": {
    "hue": {
      "type": "sin",
      "interval": 8,
      "range": [
        0,
        4
      ]
    }
  }
}
