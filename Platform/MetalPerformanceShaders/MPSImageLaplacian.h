#pragma once

#include "MetalPerformanceShaders/MPSUnaryImageKernel.h"

// The 4-neighbour Laplacian of red, green and blue plus `bias`, clamped to [0, 1]; alpha is kept.
class MPSImageLaplacian final : public MPSUnaryImageKernel {
public:
    MPSImageLaplacian() = default;

    float bias() const { return m_bias; }
    void setBias(float bias) { m_bias = bias; }

    void apply(MTLDevice& device, const MTLTexture& source, MTLTexture& destination) const override;

protected:
    std::shared_ptr<const MPSUnaryImageKernel> copy() const override;

private:
    float m_bias { 0 };
};
