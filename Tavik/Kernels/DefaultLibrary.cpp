#include "Tavik/Kernels/DefaultLibrary.h"

#include "Tavik/Kernels/Kernels.h"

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
             })
            MTLLibrary::registerDefaultKernel(entry.name, entry.kernel);
    });
}

}
