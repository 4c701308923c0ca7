#include "Tavik/Kernels/DefaultLibrary.h"

#include "Tavik/Kernels/FilterKernels.h"
#include "Tavik/Kernels/Kernels.h"
#include "Tavik/Kernels/RenderFunctions.h"

#include "Metal/MTLLibrary.h"

#include <mutex>

namespace tavik {

void installDefaultLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct Entry {
            const char* name;
            MTLKernelFunction kernel;
        };
        for (const Entry& entry : {
                 Entry { "colorKernel", kernels::colorKernel },
                 Entry { "gain", kernels::gain },
                 Entry { "mix", kernels::mix },
                 Entry { "difference", kernels::difference },
                 Entry { "posterize", kernels::posterize },
                 Entry { "threeTone", kernels::threeTone },
                 Entry { "colorGrade", kernels::colorGrade },
                 Entry { "colorVision", kernels::colorVision },
                 Entry { "vaporwave", kernels::vaporwave },
                 Entry { "mellowRainbow", kernels::mellowRainbow },
                 Entry { "highPass", kernels::highPass },
                 Entry { "overlay", kernels::overlay },
                 Entry { "screen", kernels::screen },
                 Entry { "inkEdges", kernels::inkEdges },
                 Entry { "motionHighlight", kernels::motionHighlight },
                 Entry { "skinSmooth", kernels::skinSmooth },
                 Entry { "pencilSketch", kernels::pencilSketch },
                 Entry { "halftoneDots", kernels::halftoneDots },
                 Entry { "dotMatrix", kernels::dotMatrix },
                 Entry { "mosaicTiles", kernels::mosaicTiles },
                 Entry { "channelOffset", kernels::channelOffset },
                 Entry { "glitchPixel", kernels::glitchPixel },
                 Entry { "glitchSnake", kernels::glitchSnake },
                 Entry { "sinwaveGlitchEffect", kernels::sinwaveGlitchEffect },
                 Entry { "vignette", kernels::vignette },
                 Entry { "retroCRT", kernels::retroCRT },
                 Entry { "vhsFilter", kernels::vhsFilter },
             })
            MTLLibrary::registerDefaultKernel(entry.name, entry.kernel);
        MTLLibrary::registerDefaultFunction(MTLFunction::makeVertex("basic_vertex", kernels::basicVertex));
        MTLLibrary::registerDefaultFunction(MTLFunction::makeFragment("basic_fragment", kernels::basicFragment));
    });
}

}
