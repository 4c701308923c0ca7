/*
 * Builds the track layer with its gradient as a sublayer whose moves and resizes are not animated.
 */
#include "QuillhammerComponents/ColorPicker/ChromaColorPicker/ChromaSliderTrackLayer.h"

namespace quillhammer {

std::shared_ptr<ChromaSliderTrackLayer> ChromaSliderTrackLayer::make()
{
    auto layer = std::make_shared<ChromaSliderTrackLayer>();
    layer->m_gradient->setActions({ { "position", nullptr }, { "bounds", nullptr }, { "path", nullptr } });
    layer->addSublayer(layer->m_gradient);
    return layer;
}

}
