#pragma once

#include "QuartzCore/CAGradientLayer.h"

namespace quillhammer {

// The shade slider's rounded track: a layer holding one gradient that never animates its
// position, bounds or path, so that it follows the slider's frame at once.
class ChromaSliderTrackLayer : public CALayer {
public:
    static std::shared_ptr<ChromaSliderTrackLayer> make();

    const std::shared_ptr<CAGradientLayer>& gradient() const { return m_gradient; }

private:
    std::shared_ptr<CAGradientLayer> m_gradient { CAGradientLayer::make() };
};

}
