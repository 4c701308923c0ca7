#pragma once

#include "CoreGraphics/CGImage.h"
#include "Metal/MTLRenderPass.h"
#include "Metal/MTLTypes.h"
#include "UIKit/UIView.h"

#include <memory>
#include <mutex>
#include <optional>

class CADisplayLink;
class MTKView;
class MTLDevice;
class MTLTexture;

class MTKViewDelegate {
public:
    virtual ~MTKViewDelegate() = default;
    virtual void mtkViewDrawableSizeWillChange(MTKView& view, CGSize size) = 0;
    virtual void drawInMTKView(MTKView& view) = 0;
};

// A texture to draw one frame into; presenting it makes it the view's shown picture. A BGRA
// drawable's texture aliases `picture`, which the view's layer shows once it is presented.
class MTKDrawable : public MTLDrawable {
public:
    MTKDrawable(std::shared_ptr<MTLTexture> texture, std::weak_ptr<MTKView> view, CGImageRef picture = nullptr);

    const std::shared_ptr<MTLTexture>& texture() const { return m_texture; }
    const CGImageRef& picture() const { return m_picture; }
    // Runs on the device thread when the presenting command buffer completes.
    void present() override;

private:
    std::shared_ptr<MTLTexture> m_texture;
    std::weak_ptr<MTKView> m_view;
    CGImageRef m_picture;
};

// A view shown by drawing into BGRA drawables of `drawableSize` (bounds × scale). Unpaused, it
// asks its delegate to draw at the display's rate; paused, only after setNeedsDisplay() or draw().
// A presented BGRA drawable becomes the layer's contents on the main queue, so that the window
// shows it; a drawable is never drawn into again once presented.
class MTKView : public UIView {
public:
    static std::shared_ptr<MTKView> make(const CGRect& frame, std::shared_ptr<MTLDevice> device);
    MTKView(const CGRect& frame, std::shared_ptr<MTLDevice> device);
    ~MTKView() override;

    const std::shared_ptr<MTLDevice>& device() const { return m_device; }
    void setDevice(std::shared_ptr<MTLDevice> device);
    std::shared_ptr<MTKViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<MTKViewDelegate> delegate) { m_delegate = std::move(delegate); }
    MTLPixelFormat colorPixelFormat() const { return m_colorPixelFormat; }
    // Only 4-byte formats are drawn into; others are ignored.
    void setColorPixelFormat(MTLPixelFormat format);
    MTLClearColor clearColor() const { return m_clearColor; }
    void setClearColor(MTLClearColor colour) { m_clearColor = colour; }
    CGFloat contentScaleFactor() const { return m_contentScaleFactor; }
    // Scales outside 1…4 are ignored.
    void setContentScaleFactor(CGFloat scale);

    CGSize drawableSize() const;
    // Null without a device or with an empty drawable size. The same drawable serves one draw.
    std::shared_ptr<MTKDrawable> currentDrawable();
    // A pass that clears and draws into the current drawable; empty when there is none.
    std::optional<MTLRenderPassDescriptor> currentRenderPassDescriptor();

    bool isPaused() const { return m_paused; }
    void setPaused(bool paused);
    bool enableSetNeedsDisplay() const { return m_enableSetNeedsDisplay; }
    void setEnableSetNeedsDisplay(bool enable) { m_enableSetNeedsDisplay = enable; }
    // Paused views draw once on the next run-loop turn; other views draw on their own schedule.
    void setNeedsDisplay();
    // One draw cycle now: the delegate draws, then the drawable is spent.
    void draw();
    using UIView::draw;

    // The last presented drawable's texture; null before the first presentation. Any thread.
    std::shared_ptr<MTLTexture> presentedTexture() const;
    std::size_t presentedCount() const;

private:
    friend class MTKDrawable;
    void didPresent(std::shared_ptr<MTLTexture> texture, CGImageRef picture);
    void updateDisplayLink();

    std::shared_ptr<MTLDevice> m_device;
    std::weak_ptr<MTKViewDelegate> m_delegate;
    MTLPixelFormat m_colorPixelFormat { MTLPixelFormatBGRA8Unorm };
    MTLClearColor m_clearColor;
    CGFloat m_contentScaleFactor;
    std::shared_ptr<MTKDrawable> m_currentDrawable;
    CGSize m_lastDrawableSize {};
    bool m_paused { false };
    bool m_enableSetNeedsDisplay { false };
    bool m_drawPending { false };
    std::shared_ptr<CADisplayLink> m_displayLink;

    mutable std::mutex m_presentedMutex;
    std::shared_ptr<MTLTexture> m_presentedTexture;
    std::size_t m_presentedCount { 0 };
};
