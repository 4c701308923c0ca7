#pragma once

#include "CoreGraphics/CGGeometry.h"

#include <cstdint>
#include <functional>
#include <optional>

// Whoever puts layers on screen learns here that something may look different: every change of
// a layer (a property, the tree, its drawing, its animations) is noted, and the first note after
// the screen acknowledged its last picture calls the handler. A screen that acknowledged and
// hears nothing more draws nothing.
namespace CALayerChanges {

void note();
// Only the drawing within `rect` (the root layer's coordinates) of a layer changed: a screen that
// heard nothing else since its last picture may redraw just that area.
void noteArea(const CGRect& rect);
// The area that changed since the last call; nullopt when anything else changed (the whole
// picture may differ). A screen takes it just before it draws. Main thread.
std::optional<CGRect> takeChangedArea();
// The handler runs on the thread that changed a layer (the main thread) and should only schedule
// a frame. One handler at a time; an empty one removes it.
void setHandler(std::function<void()> handler);
// The screen took its picture: the next note calls the handler again.
void acknowledge();
// Counts notes; a screen compares it with the count at its last picture.
std::uint64_t generation();

}
