#pragma once

#include "Tavik/VideoProcessing/MetalVideoShaders/VSNode.h"

#include "Tavik/Kernels/KernelDeclaration.h"

#include <map>
#include <string>
#include <vector>

class MPSUnaryImageKernel;
class MTLDevice;

namespace tavik {

// One of the device's image filters from the top of the stack into a free pool texture.
class VSMPSFilter final : public VSNode {
public:
    // "gaussian_blur" (one "sigma"), "sobel_mps" (three "weight"s: red, green, blue) or
    // "laplacian"; null for other names or settings of the wrong length.
    static std::shared_ptr<VSMPSFilter> make(const std::string& name,
        const std::map<std::string, std::vector<float>>& attributes, const std::shared_ptr<MTLDevice>& device);

    // The settings each of those nodes reads, with defaults and ranges, as the catalogue must
    // describe them.
    static std::span<const kernels::KernelDeclaration> declarations();

    explicit VSMPSFilter(std::shared_ptr<MPSUnaryImageKernel> kernel) : m_kernel(std::move(kernel)) { }

    const std::shared_ptr<MPSUnaryImageKernel>& kernel() const { return m_kernel; }

    // With an empty stack nothing is encoded and nothing pushed.
    void encode(const std::shared_ptr<MTLCommandBuffer>& commandBuffer, VSContext& context) const override;

private:
    std::shared_ptr<MPSUnaryImageKernel> m_kernel;
};

}
