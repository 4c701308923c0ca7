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
  "difference": { "sources": 2 }
}
