#pragma once

#include "Metal/MTLKernel.h"

// The filters' kernels, by family. Argument layout as in Kernels.h; each is declared (name, sources,
// attributes) beside its code.
namespace tavik::kernels {

// Tone: one source, colour in, colour out.
void posterize(const MTLKernelArguments&, const MTLThreadRect&);
void threeTone(const MTLKernelArguments&, const MTLThreadRect&);
void colorGrade(const MTLKernelArguments&, const MTLThreadRect&);
void colorVision(const MTLKernelArguments&, const MTLThreadRect&);
void vaporwave(const MTLKernelArguments&, const MTLThreadRect&);
void mellowRainbow(const MTLKernelArguments&, const MTLThreadRect&);

// Blend: two sources, the top of the stack first.
void highPass(const MTLKernelArguments&, const MTLThreadRect&);
void overlay(const MTLKernelArguments&, const MTLThreadRect&);
void screen(const MTLKernelArguments&, const MTLThreadRect&);
void inkEdges(const MTLKernelArguments&, const MTLThreadRect&);
void motionHighlight(const MTLKernelArguments&, const MTLThreadRect&);
void skinSmooth(const MTLKernelArguments&, const MTLThreadRect&);
void pencilSketch(const MTLKernelArguments&, const MTLThreadRect&);

// Cells: one source sampled once per cell.
void halftoneDots(const MTLKernelArguments&, const MTLThreadRect&);
void dotMatrix(const MTLKernelArguments&, const MTLThreadRect&);
void mosaicTiles(const MTLKernelArguments&, const MTLThreadRect&);

// Glitch: one source read at displaced positions.
void channelOffset(const MTLKernelArguments&, const MTLThreadRect&);
void glitchPixel(const MTLKernelArguments&, const MTLThreadRect&);
void glitchSnake(const MTLKernelArguments&, const MTLThreadRect&);
void sinwaveGlitchEffect(const MTLKernelArguments&, const MTLThreadRect&);

// Retro: screens and tapes.
void vignette(const MTLKernelArguments&, const MTLThreadRect&);
void retroCRT(const MTLKernelArguments&, const MTLThreadRect&);
void vhsFilter(const MTLKernelArguments&, const MTLThreadRect&);

}
