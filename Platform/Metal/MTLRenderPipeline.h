/*
 * Bundles a vertex function, a fragment function and the colour attachment's pixel format. The
 * descriptor gathers them, and the state object holds them fixed from construction for a render
 * encoder to read.
 */
#pragma once

#include "Metal/MTLTypes.h"

#include <memory>

class MTLFunction;

struct MTLRenderPipelineColorAttachmentDescriptor {
    MTLPixelFormat pixelFormat { MTLPixelFormatInvalid };
};

struct MTLRenderPipelineDescriptor {
    std::shared_ptr<MTLFunction> vertexFunction;
    std::shared_ptr<MTLFunction> fragmentFunction;
    // Only attachment 0 is drawn into.
    MTLRenderPipelineColorAttachmentDescriptor colorAttachments[1];
};

class MTLRenderPipelineState {
public:
    MTLRenderPipelineState(std::shared_ptr<MTLFunction> vertexFunction, std::shared_ptr<MTLFunction> fragmentFunction,
        MTLPixelFormat pixelFormat)
        : m_vertexFunction(std::move(vertexFunction))
        , m_fragmentFunction(std::move(fragmentFunction))
        , m_pixelFormat(pixelFormat)
    {
    }

    // These accessors dereference without a check, so they must not be called on a state built
    // with a null function.
    const MTLFunction& vertexFunction() const { return *m_vertexFunction; }
    const MTLFunction& fragmentFunction() const { return *m_fragmentFunction; }
    MTLPixelFormat colorPixelFormat() const { return m_pixelFormat; }

private:
    std::shared_ptr<MTLFunction> m_vertexFunction;
    std::shared_ptr<MTLFunction> m_fragmentFunction;
    MTLPixelFormat m_pixelFormat;
};
