/*
 * Wraps three performance-shader image kernels as pipeline nodes: make picks the kernel by name
 * and reads its settings from already resolved attributes, declarations lists those settings for
 * the catalogue check, and encode runs the kernel from the popped top of the stack into a pool
 * texture that it then pushes.
 */
#include "Tavik/VideoProcessing/MetalVideoShaders/VSMPSFilter.h"

#include "Tavik/VideoProcessing/MetalVideoShaders/VSContext.h"

#include "MetalPerformanceShaders/MPSImageGaussianBlur.h"
#include "MetalPerformanceShaders/MPSImageLaplacian.h"
#include "MetalPerformanceShaders/MPSImageSobel.h"

#include <array>

namespace tavik {

namespace {

using kernels::KernelAttribute;
using kernels::KernelDeclaration;

// Each entry gives the attribute's name, its default values and the smallest and largest allowed
// value.
constexpr KernelAttribute gaussianBlurAttributes[] = { { "sigma", { 4 }, 0, 512 } };
constexpr KernelAttribute sobelAttributes[] = { { "weight", { 0.2126f, 0.7152f, 0.0722f }, -4, 4 } };

const std::vector<float>* setting(const std::map<std::string, std::vector<float>>& attributes,
    const std::string& name, std::size_t count)
{
    auto found = attributes.find(name);
    // Only an exact length counts: a "weight" of two values yields null here, and make then
    // returns null as well.
    return found != attributes.end() && found->second.size() == count ? &found->second : nullptr;
}

}

std::span<const KernelDeclaration> VSMPSFilter::declarations()
{
    static constexpr KernelDeclaration all[] = {
        { "gaussian_blur", 1, gaussianBlurAttributes, nullptr },
        { "sobel_mps", 1, sobelAttributes, nullptr },
        { "laplacian", 1, {}, nullptr },
    };
    return all;
}

std::shared_ptr<VSMPSFilter> VSMPSFilter::make(const std::string& name,
    const std::map<std::string, std::vector<float>>& attributes, const std::shared_ptr<MTLDevice>& device)
{
    if (name == "gaussian_blur") {
        auto sigma = setting(attributes, "sigma", 1);
        return sigma ? std::make_shared<VSMPSFilter>(std::make_shared<MPSImageGaussianBlur>(device, (*sigma)[0]))
                     : nullptr;
    }
    if (name == "sobel_mps") {
        auto weight = setting(attributes, "weight", 3);
        if (!weight)
            return nullptr;
        std::array<float, 3> transform { (*weight)[0], (*weight)[1], (*weight)[2] };
        return std::make_shared<VSMPSFilter>(std::make_shared<MPSImageSobel>(device, transform));
    }
    if (name == "laplacian")
        return std::make_shared<VSMPSFilter>(std::make_shared<MPSImageLaplacian>());
    return nullptr;
}

void VSMPSFilter::encode(const std::shared_ptr<MTLCommandBuffer>& commandBuffer, VSContext& context) const
{
    // Taken before the pop, as in VSFilter, so the source is not handed out as the destination.
    VSTexture destination = context.get();
    auto source = context.pop();
    if (!source)
        return;
    m_kernel->encodeToCommandBuffer(commandBuffer, source->texture, destination.texture);
    context.push(destination);
}

}
