#pragma once

#include "Metal/MTLRenderFunctions.h"

class MTLTexture;

// Fills one triangle of clip-space vertices into a 4-byte-per-pixel target, calling the fragment
// function at every covered pixel centre with the varyings interpolated there.
void MTLRasterizeTriangle(MTLTexture& target, const MTLVertexOut (&triangle)[3], const MTLFragmentFunction& fragment,
    const MTLRenderArguments& arguments);
