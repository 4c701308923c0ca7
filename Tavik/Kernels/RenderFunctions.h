#pragma once

#include "Metal/MTLRenderFunctions.h"

// The render functions of the default library, with which the renderer draws a texture into a
// view: vertices are 16-byte records (clip-space x, y, then texture u, v with v downwards).
namespace tavik::kernels {

// Passes the position through; u and v become the interpolated values. A vertex beyond the bytes
// given collapses to the origin, so its triangle covers nothing.
MTLVertexOut basicVertex(const MTLRenderArguments& arguments, std::size_t vertexID, std::size_t instanceID);
// Samples fragment texture 0 bilinearly at (u, v), clamped to the edge, for a whole run of pixels
// with fixed-point steps; transparent black without a texture.
void basicFragment(const MTLRenderArguments& arguments, const MTLFragmentSpan& span);

}
