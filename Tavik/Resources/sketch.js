{
  "pipeline": [
    {
      "name": "fork"
    },
    {
      "name": "sobel_mps"
    },
    {
      "name": "pencilSketch",
      "attr": {
        "strength": 2.5
      }
    }
  ]
}
