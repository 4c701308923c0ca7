#pragma once

#include "Metal/MTLRenderFunctions.h"

#include <cstddef>

class MTLTexture;

// Fills one triangle of clip-space vertices into a 4-byte-per-pixel target, within the rows
// [firstRow, endRow): the fragment function gets each row's run of covered pixel centres with
// the varyings interpolated there. Bands of rows may be filled on different threads at once.
void MTLRasterizeTriangle(MTLTexture& target, const std::array<MTLVertexOut, 3>& triangle,
    const MTLFragmentSpanFunction& fragment, const MTLRenderArguments& arguments, std::size_t firstRow,
    std::size_t endRow);
