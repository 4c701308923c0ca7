/*
 * Registers every declared kernel with the default library under its declared name, then the basic
 * vertex and fragment functions; std::call_once makes every call after the first do nothing, even
 * across threads.
 */
#include "Tavik/Kernels/DefaultLibrary.h"

#include "Tavik/Kernels/KernelDeclaration.h"
#include "Tavik/Kernels/RenderFunctions.h"

#include "Metal/MTLLibrary.h"

#include <mutex>
#include <string>

namespace tavik {

void installDefaultLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (const kernels::KernelDeclaration& declaration : kernels::kernelDeclarations())
            MTLLibrary::registerDefaultKernel(std::string(declaration.name), declaration.function);
        MTLLibrary::registerDefaultFunction(MTLFunction::makeVertex("basic_vertex", kernels::basicVertex));
        MTLLibrary::registerDefaultFunction(MTLFunction::makeFragmentSpan("basic_fragment", kernels::basicFragment));
    });
}

}
