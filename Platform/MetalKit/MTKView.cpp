/*
 * Hands out drawables sized to the bounds times the scale, and drives draws from a display link or
 * a queued run-loop request. currentDrawable reuses one drawable until draw() ends or it is
 * presented. present() runs on a device thread and calls didPresent, which records the texture and
 * posts BGRA pictures to the main queue for the layer. m_presentedMutex guards the drawable and
 * the presented state, which both threads touch.
 */
#include "MetalKit/MTKView.h"

#include "Foundation/DispatchQueue.h"
#include "Foundation/NSRunLoop.h"
#include "Metal/MTLDevice.h"
#include "Metal/MTLTexture.h"
#include "Metal/MTLTextureDescriptor.h"
#include "QuartzCore/CADisplayLink.h"
#include "UIKit/UIScreen.h"

#include <cmath>

MTKDrawable::MTKDrawable(std::shared_ptr<MTLTexture> texture, std::weak_ptr<MTKView> view, CGImageRef picture)
    : m_texture(std::move(texture))
    , m_view(std::move(view))
    , m_picture(std::move(picture))
{
}

void MTKDrawable::present()
{
    // The view is held weakly, so a drawable that outlives its view presents nothing.
    if (auto view = m_view.lock())
        view->didPresent(m_texture, m_picture);
}

std::shared_ptr<MTKView> MTKView::make(const CGRect& frame, std::shared_ptr<MTLDevice> device)
{
    auto view = std::make_shared<MTKView>(frame, std::move(device));
    // The link is set up only after construction, since weak_from_this is empty until a shared_ptr
    // owns the view.
    view->updateDisplayLink();
    return view;
}

MTKView::MTKView(const CGRect& frame, std::shared_ptr<MTLDevice> device)
    : UIView(frame)
    , m_device(std::move(device))
    , m_contentScaleFactor(UIScreen::main()->scale())
{
}

MTKView::~MTKView()
{
    if (m_displayLink)
        m_displayLink->invalidate();
}

void MTKView::setDevice(std::shared_ptr<MTLDevice> device)
{
    m_device = std::move(device);
    std::lock_guard lock(m_presentedMutex);
    m_currentDrawable = nullptr;
}

void MTKView::setColorPixelFormat(MTLPixelFormat format)
{
    // A format without 4 bytes per pixel is dropped and the current format kept.
    if (MTLPixelFormatBytesPerPixel(format) != 4)
        return;
    m_colorPixelFormat = format;
    std::lock_guard lock(m_presentedMutex);
    m_currentDrawable = nullptr;
}

void MTKView::setContentScaleFactor(CGFloat scale)
{
    if (scale >= 1 && scale <= 4)
        m_contentScaleFactor = scale;
}

CGSize MTKView::drawableSize() const
{
    auto size = bounds().size;
    // e.g. bounds of 100.4 × 50 at scale 2 give a 201 × 100 drawable.
    return { std::round(size.width * m_contentScaleFactor), std::round(size.height * m_contentScaleFactor) };
}

std::shared_ptr<MTKDrawable> MTKView::currentDrawable()
{
    CGSize size = drawableSize();
    // Written as !(x >= 1) so that NaN sizes are refused as well.
    if (!m_device || !(size.width >= 1) || !(size.height >= 1))
        return nullptr;
    // m_lastDrawableSize starts at zero, so the delegate hears of the first non-empty size and
    // then of each change, before any drawable of that size exists.
    if (size != m_lastDrawableSize) {
        m_lastDrawableSize = size;
        if (auto delegate = m_delegate.lock())
            delegate->mtkViewDrawableSizeWillChange(*this, size);
    }
    std::lock_guard lock(m_presentedMutex);
    if (m_currentDrawable && m_currentDrawable->texture()->width() == static_cast<std::size_t>(size.width)
        && m_currentDrawable->texture()->height() == static_cast<std::size_t>(size.height))
        return m_currentDrawable;
    auto width = static_cast<std::size_t>(size.width);
    auto height = static_cast<std::size_t>(size.height);
    auto descriptor = MTLTextureDescriptor::texture2DDescriptor(m_colorPixelFormat, width, height, false);
    descriptor->setUsage(MTLTextureUsageRenderTarget | MTLTextureUsageShaderRead);
    // BGRA rows are a picture's rows: the layer shows the drawn pixels without a copy.
    CGImageRef picture = m_colorPixelFormat == MTLPixelFormatBGRA8Unorm ? CGImage::make(width, height) : nullptr;
    // The BGRA texture aliases the picture's pixels and keeps the picture alive as its owner.
    // Other formats get a texture from the device.
    auto texture = picture ? MTLTexture::makeAliasing(*descriptor, picture->data(), picture->bytesPerRow(), picture)
                           : m_device->newTextureWithDescriptor(*descriptor);
    if (!texture)
        return nullptr;
    m_currentDrawable = std::make_shared<MTKDrawable>(std::move(texture),
        std::static_pointer_cast<MTKView>(shared_from_this()), std::move(picture));
    return m_currentDrawable;
}

std::optional<MTLRenderPassDescriptor> MTKView::currentRenderPassDescriptor()
{
    auto drawable = currentDrawable();
    if (!drawable)
        return std::nullopt;
    MTLRenderPassDescriptor pass;
    pass.colorAttachments[0].texture = drawable->texture();
    pass.colorAttachments[0].loadAction = MTLLoadActionClear;
    pass.colorAttachments[0].clearColor = m_clearColor;
    return pass;
}

void MTKView::setPaused(bool paused)
{
    m_paused = paused;
    updateDisplayLink();
}

void MTKView::setNeedsDisplay()
{
    // The layer shows presented drawables and never draws itself: marking it would make the
    // window draw everything again (and the layer paint an empty picture) for each frame.
    if (!m_paused || m_drawPending)
        return;
    // Only one request is queued at a time. The flag is cleared before drawing, so the draw can
    // ask again.
    m_drawPending = true;
    std::weak_ptr<UIView> weakView = weak_from_this();
    NSRunLoop::main()->perform([weakView] {
        auto view = std::static_pointer_cast<MTKView>(weakView.lock());
        if (!view)
            return;
        view->m_drawPending = false;
        view->draw();
    });
}

void MTKView::draw()
{
    if (auto delegate = m_delegate.lock())
        delegate->drawInMTKView(*this);
    std::lock_guard lock(m_presentedMutex);
    // Dropped after the delegate runs, so each cycle gets a fresh drawable even when nothing was
    // presented.
    m_currentDrawable = nullptr;
}

std::shared_ptr<MTLTexture> MTKView::presentedTexture() const
{
    std::lock_guard lock(m_presentedMutex);
    return m_presentedTexture;
}

std::size_t MTKView::presentedCount() const
{
    std::lock_guard lock(m_presentedMutex);
    return m_presentedCount;
}

void MTKView::didPresent(std::shared_ptr<MTLTexture> texture, CGImageRef picture)
{
    {
        std::lock_guard lock(m_presentedMutex);
        // A presented drawable is spent: the next frame draws into a fresh one.
        if (m_currentDrawable && m_currentDrawable->texture() == texture)
            m_currentDrawable = nullptr;
        m_presentedTexture = std::move(texture);
        ++m_presentedCount;
    }
    // Drawables without a picture only update the recorded texture.
    if (!picture)
        return;
    std::weak_ptr<UIView> weakView = weak_from_this();
    // The layer changes on the main queue, since present() runs on a device thread. A view
    // destroyed meanwhile is skipped.
    DispatchQueue::main()->async([weakView, picture = std::move(picture)] {
        auto view = std::static_pointer_cast<MTKView>(weakView.lock());
        if (!view)
            return;
        view->layer()->setContentsScale(view->m_contentScaleFactor);
        view->layer()->setContents(picture);
    });
}

void MTKView::updateDisplayLink()
{
    if (m_paused) {
        if (m_displayLink)
            m_displayLink->invalidate();
        m_displayLink = nullptr;
        return;
    }
    if (m_displayLink)
        return;
    std::weak_ptr<UIView> weakView = weak_from_this();
    // A view with no shared owner gets no link.
    if (weakView.expired())
        return;
    // The callback holds the view weakly, so the link never keeps its view alive; the destructor
    // invalidates it.
    m_displayLink = CADisplayLink::make([weakView](CADisplayLink&) {
        if (auto view = std::static_pointer_cast<MTKView>(weakView.lock()))
            view->draw();
    });
    m_displayLink->addToRunLoop(NSRunLoop::main());
}
