#pragma once

#include "CoreGraphics/CGGeometry.h"

#include <functional>
#include <memory>
#include <optional>

class AVAsset;

namespace tavik {

class VSRenderer;

// The renderer orientation a video is drawn in: upright portrait (1) when it is shown taller than
// wide, else as stored (3), also when its size is unknown.
int videoOrientation(const std::optional<CGSize>& size);

// Loads `asset`; once its size is known (or cannot be), `apply` gets its orientation on the main
// queue.
void loadVideoOrientation(const std::shared_ptr<AVAsset>& asset, std::function<void(int orientation)> apply);

// Turns `renderer` to `orientation`; a quad fitted for the other one is made again.
void turnRenderer(VSRenderer& renderer, int orientation);

// Once `asset` is loaded, turns the renderer of `owner` (a presenter), while it lives.
template<typename Owner>
void orientRendererWhenLoaded(const std::shared_ptr<AVAsset>& asset, std::weak_ptr<Owner> owner)
{
    loadVideoOrientation(asset, [owner = std::move(owner)](int orientation) {
        if (auto self = owner.lock())
            turnRenderer(self->renderer(), orientation);
    });
}

}
