/*
 * Declares one function per file of kernels, each returning that file's declarations as a span
 * over a static array; kernelDeclarations() concatenates them in a fixed order.
 */
#pragma once

#include "Tavik/Kernels/KernelDeclaration.h"

// The declarations of each file of kernels, gathered by kernelDeclarations().
namespace tavik::kernels {

std::span<const KernelDeclaration> hueKernelDeclarations();
std::span<const KernelDeclaration> gainKernelDeclarations();
std::span<const KernelDeclaration> twoSourceKernelDeclarations();
std::span<const KernelDeclaration> toneKernelDeclarations();
std::span<const KernelDeclaration> blendKernelDeclarations();
std::span<const KernelDeclaration> cellKernelDeclarations();
std::span<const KernelDeclaration> glitchKernelDeclarations();
std::span<const KernelDeclaration> retroKernelDeclarations();

}
