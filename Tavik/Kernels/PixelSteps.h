#pragma once

#include "Tavik/Kernels/KernelDeclaration.h"

namespace tavik::kernels {

// One kernel of a chain run in one pass: its declaration and the buffer its attributes start at.
struct PixelStepCall {
    const KernelDeclaration* declaration;
    std::size_t firstBuffer;
};

// Runs a chain of pixel-step kernels over `rect` of `destination`. The first step reads inputs 0 …
// sources − 1; each later step reads the result of the one before as its first input and, with two
// sources, the next of `inputs` as its second. Between steps values stay in floats. An unbound
// input reads as transparent black.
void runPixelSteps(const MTLKernelArguments& arguments, const MTLThreadRect& rect,
    std::span<const MTLTexture* const> inputs, MTLTexture* destination, std::span<const PixelStepCall> steps);

// One pixel-step kernel on its own, its arguments bound as the engine binds them.
void runPixelStep(const MTLKernelArguments& arguments, const MTLThreadRect& rect, const KernelDeclaration& declaration);

}
