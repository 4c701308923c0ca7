/*
 * Gathers the declarations of every kernel family into one list, built on first use, and finds a
 * declaration by name with a linear scan over it.
 */
#include "Tavik/Kernels/KernelDeclaration.h"

#include "Tavik/Kernels/KernelFamilies.h"

#include <vector>

namespace tavik::kernels {

std::span<const KernelDeclaration> kernelDeclarations()
{
    // Never destroyed: filters on the device thread read their declarations while the process exits.
    static const auto* all = new std::vector<KernelDeclaration>([] {
        std::vector<KernelDeclaration> gathered;
        // The order of this list fixes the order of kernelDeclarations(); with duplicate names,
        // the earlier family wins in findKernelDeclaration.
        for (auto family : { hueKernelDeclarations, gainKernelDeclarations, twoSourceKernelDeclarations,
                 toneKernelDeclarations, blendKernelDeclarations, cellKernelDeclarations, glitchKernelDeclarations,
                 retroKernelDeclarations }) {
            auto declarations = family();
            gathered.insert(gathered.end(), declarations.begin(), declarations.end());
        }
        return gathered;
    }());
    // The vector is never changed or freed, so the returned span stays valid for the life of the
    // process.
    return *all;
}

const KernelDeclaration* findKernelDeclaration(std::string_view name)
{
    for (const KernelDeclaration& declaration : kernelDeclarations())
        if (declaration.name == name)
            return &declaration;
    // Null for any name no family declares.
    return nullptr;
}

}
