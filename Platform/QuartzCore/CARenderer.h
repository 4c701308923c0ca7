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
// Where a change of the layer's contents (for a picture of the same size) can alter what the
// tree draws: its contents and background, spread by its own and its ancestors' shadows, in the
// coordinates renderContent draws its root in. Null when the layer is not under `root`.
CGRect contentsChangeArea(const CALayer& layer, const CALayer& root);
// A tree drawn in parts around one of its layers, so that the layer can be drawn again between
// kept pictures of the rest: what is drawn before it, the layer with its sublayers, and what is
// drawn after it (onto a transparent picture, to lay over the other two).
enum class Part { All, Below, Layer, Above };
// Whether the parts laid over each other make the whole: no ancestor of `layer` groups it with
// others (opacity), casts a shadow shaped by it, or animates.
bool canSplitAt(const CALayer& layer, const CALayer& root);
// As renderContent with presentation values, drawing only `part` of the tree split at `split`.
void renderContentPart(CALayer& root, CGContext& context, double time, const CALayer& split, Part part);
// A picture of the layer's bounds at `scale` pixels per point, at the clock's now; null for an
// empty layer.
CGImageRef renderImage(CALayer& layer, CGFloat scale, Values values = Values::Presentation);

}
