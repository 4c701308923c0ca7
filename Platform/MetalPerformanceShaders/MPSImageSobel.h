#pragma once

#include "MetalPerformanceShaders/MPSUnaryImageKernel.h"

#include <array>

// Edge strength: the source turned grey with linear weights (red, green, blue), then the length of
// its 3 × 3 Sobel gradient, written to red, green and blue with opaque alpha.
class MPSImageSobel final : public MPSUnaryImageKernel {
public:
    explicit MPSImageSobel(const std::shared_ptr<MTLDevice>& device)
        : m_colorTransform { 0.2126f, 0.7152f, 0.0722f }
    {
    }
    MPSImageSobel(const std::shared_ptr<MTLDevice>& device, const std::array<float, 3>& linearGrayColorTransform)
        : m_colorTransform(linearGrayColorTransform)
    {
    }

    const std::array<float, 3>& colorTransform() const { return m_colorTransform; }

    void apply(MTLDevice& device, const MTLTexture& source, MTLTexture& destination) const override;

protected:
    std::shared_ptr<const MPSUnaryImageKernel> copy() const override;

private:
    std::array<float, 3> m_colorTransform;
};
