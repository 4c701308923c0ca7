#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CALayer;

// Whoever puts layers on screen learns here that something may look different: every change of
// a layer (a property, the tree, its drawing, its animations) is noted, and the first note after
// the screen acknowledged its last picture calls the handler. A screen that acknowledged and
// hears nothing more draws nothing.
namespace CALayerChanges {

void note();
// Only the layer's contents changed, for a picture of the same size: a screen that drew every
// other change may draw again just where the layer shows. Not counted in generation().
void noteContents(const std::shared_ptr<CALayer>& layer);
// The layers given to noteContents since the last call (each once, in order).
std::vector<std::weak_ptr<CALayer>> takeContentsChanges();
bool hasContentsChanges();
// The handler runs on the thread that changed a layer (the main thread) and should only schedule
// a frame. One handler at a time; an empty one removes it.
void setHandler(std::function<void()> handler);
// The screen took its picture: the next note calls the handler again.
void acknowledge();
// Counts notes; a screen compares it with the count at its last picture.
std::uint64_t generation();

}
