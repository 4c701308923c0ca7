#include "Tavik/VideoProcessing/MetalVideoShaders/VSMPSFilter.h"

#include "Tavik/VideoProcessing/MetalVideoShaders/VSContext.h"

#include "MetalPerformanceShaders/MPSImageGaussianBlur.h"
#include "MetalPerformanceShaders/MPSImageLaplacian.h"
#include "MetalPerformanceShaders/MPSImageSobel.h"

#include <array>

namespace tavik {

namespace {

const std::vector<float>* setting(const std::map<std::string, std::vector<float>>& attributes,
    const std::string& name, std::size_t count)
{
    auto found = attributes.find(name);
    return found != attributes.end() && found->second.size() == count ? &found->second : nullptr;
}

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
    VSTexture destination = context.get();
    auto source = context.pop();
    if (!source)
        return;
    m_kernel->encodeToCommandBuffer(commandBuffer, source->texture, destination.texture);
    context.push(destination);
}

}
