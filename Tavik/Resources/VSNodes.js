{
  "fork": {},
  "swap": {},
  "discard": {},
  "shift": {},
  "previous": {},

  "gaussian_blur": { "attr": [ { "name": "sigma", "default": 4.0 } ] },
  "sobel_mps": { "attr": [ { "name": "weight", "default": [0.2126, 0.7152, 0.0722] } ] },
  "laplacian": {},

  "colorKernel": { "attr": [ { "name": "time", "default": 0.0 } ] },
  "gain": { "attr": [ { "name": "gain", "default": [1.0, 1.0, 1.0] } ] },
  "mix": { "sources": 2, "attr": [ { "name": "ratio", "default": 0.5 } ] },
  "difference": { "sources": 2 },

  "posterize": { "attr": [ { "name": "levels", "default": 5 } ] },
  "threeTone": { "attr": [ { "name": "dark", "default": [0.0, 0.2, 0.33] }, { "name": "middle", "default": [0.84, 0.1, 0.13] },
                           { "name": "light", "default": [0.99, 0.9, 0.66] }, { "name": "thresholds", "default": [0.35, 0.6] } ] },
  "colorGrade": { "attr": [ { "name": "shadows", "default": [0.0, 0.0, 0.0] }, { "name": "highlights", "default": [1.0, 1.0, 1.0] },
                            { "name": "saturation", "default": 1.0 }, { "name": "contrast", "default": 1.0 } ] },
  "colorVision": { "attr": [ { "name": "matrix", "default": [1, 0, 0, 0, 1, 0, 0, 0, 1] } ] },
  "vaporwave": { "attr": [ { "name": "shift", "default": 0.0 }, { "name": "mix", "default": 0.75 } ] },
  "mellowRainbow": { "attr": [ { "name": "time", "default": 0.0 } ] },

  "highPass": { "sources": 2, "attr": [ { "name": "gain", "default": 3.0 }, { "name": "tint", "default": [0.5, 0.5, 0.5] } ] },
  "overlay": { "sources": 2 },
  "screen": { "sources": 2 },
  "inkEdges": { "sources": 2, "attr": [ { "name": "threshold", "default": 0.25 }, { "name": "ink", "default": [0.05, 0.04, 0.08] } ] },
  "motionHighlight": { "sources": 2, "attr": [ { "name": "threshold", "default": 0.06 }, { "name": "colour", "default": [1.0, 0.86, 0.0] } ] },
  "skinSmooth": { "sources": 2, "attr": [ { "name": "amount", "default": 0.85 } ] },
  "pencilSketch": { "sources": 2, "attr": [ { "name": "strength", "default": 2.5 }, { "name": "paper", "default": [0.97, 0.95, 0.9] } ] },

  "halftoneDots": { "attr": [ { "name": "cell", "default": 10 }, { "name": "angle", "default": 0.4 } ] },
  "dotMatrix": { "attr": [ { "name": "cell", "default": 12 } ] },
  "mosaicTiles": { "attr": [ { "name": "cell", "default": 24 }, { "name": "grout", "default": 0.08 } ] },

  "channelOffset": { "attr": [ { "name": "amount", "default": 8 }, { "name": "angle", "default": 0.0 } ] },
  "glitchPixel": { "attr": [ { "name": "time", "default": 0.0 } ] },
  "glitchSnake": { "attr": [ { "name": "time", "default": 0.0 } ] },
  "sinwaveGlitchEffect": { "attr": [ { "name": "time", "default": 0.0 } ] },

  "vignette": { "attr": [ { "name": "strength", "default": 0.6 } ] },
  "retroCRT": { "attr": [ { "name": "time", "default": 0.0 } ] },
  "vhsFilter": { "attr": [ { "name": "time", "default": 0.0 }, { "name": "noise", "default": 0.08 }, { "name": "tracking", "default": 0.3 } ] }
}
