#pragma once

#include "QuartzCore/CALayer.h"

// Draws layer trees with Cairo: backgrounds and borders with per-corner radii, blurred shadows,
// contents images, shape and gradient layers, opacity, affine transforms and clipping.
namespace CARenderer {

enum class Values { Model, Presentation };

// Draws `layer` and its sublayers into `context`, whose user space is the layer's superlayer's:
// the layer's position and transform apply. Presentation values are taken at clock time `time`.
void render(CALayer& layer, CGContext& context, Values values, double time);
// Draws the tree in the layer's own coordinate space (its bounds' origin at the context's origin).
void renderContent(CALayer& layer, CGContext& context, Values values, double time);
// A picture of the layer's bounds at `scale` pixels per point, at the clock's now; null for an
// empty layer.
CGImageRef renderImage(CALayer& layer, CGFloat scale, Values values = Values::Presentation);

}
