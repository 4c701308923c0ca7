#pragma once

#include "MetalPerformanceShaders/MPSUnaryImageKernel.h"

// Gaussian blur with `sigma` in pixels, each channel within 2/255 of the exact Gaussian.
class MPSImageGaussianBlur final : public MPSUnaryImageKernel {
public:
    MPSImageGaussianBlur(const std::shared_ptr<MTLDevice>& device, float sigma) : m_sigma(sigma) { }

    float sigma() const { return m_sigma; }

    // A sigma that is not a positive finite number copies the source.
    void apply(MTLDevice& device, const MTLTexture& source, MTLTexture& destination) const override;

protected:
    std::shared_ptr<const MPSUnaryImageKernel> copy() const override;

private:
    float m_sigma;
};
