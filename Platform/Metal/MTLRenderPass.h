/*
 * Describes where a render pass draws and how its target starts. The attachment names a texture,
 * and its load action with the clear colour decides whether earlier pixels are kept, cleared or
 * left undefined.
 */
#pragma once

#include <memory>

class MTLTexture;

enum MTLLoadAction : unsigned {
    MTLLoadActionDontCare = 0,
    MTLLoadActionLoad = 1,
    MTLLoadActionClear = 2,
};

struct MTLClearColor {
    double red { 0 };
    double green { 0 };
    double blue { 0 };
    // Alpha defaults to 1, so a default clear colour is opaque black.
    double alpha { 1 };
    bool operator==(const MTLClearColor&) const = default;
};

inline MTLClearColor MTLClearColorMake(double red, double green, double blue, double alpha)
{
    return { red, green, blue, alpha };
}

struct MTLRenderPassColorAttachmentDescriptor {
    std::shared_ptr<MTLTexture> texture;
    MTLLoadAction loadAction { MTLLoadActionClear };
    MTLClearColor clearColor;
};

struct MTLRenderPassDescriptor {
    // Only attachment 0 is drawn into.
    MTLRenderPassColorAttachmentDescriptor colorAttachments[1];
};

// Something shown once the command buffer that presents it has completed.
class MTLDrawable {
public:
    virtual ~MTLDrawable() = default;
    virtual void present() = 0;
};
