#pragma once

#include "Metal/MTLKernel.h"

// The compute kernels of the default library. Arguments follow the engine's layout: inputs at
// textures 0 … sources − 1 (top of the stack first), the destination next, then one float buffer
// per catalogue attribute.
namespace tavik::kernels {

// One source; "time": hue turns a full circle every four seconds of it.
void colorKernel(const MTLKernelArguments& arguments, const MTLThreadRect& rect);
// One source; "gain": red, green and blue factors.
void gain(const MTLKernelArguments& arguments, const MTLThreadRect& rect);
// Two sources; "ratio": 0 gives the top texture, 1 the one below it.
void mix(const MTLKernelArguments& arguments, const MTLThreadRect& rect);
// Two sources: per-channel distance, opaque; shows what moved between two frames.
void difference(const MTLKernelArguments& arguments, const MTLThreadRect& rect);

}
