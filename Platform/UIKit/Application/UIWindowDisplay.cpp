#include "UIKit/Application/UIWindowDisplay.h"

#include "Foundation/NSRunLoop.h"
#include "Foundation/NSThread.h"
#include "QuartzCore/CADisplayLink.h"
#include "QuartzCore/CALayerChanges.h"
#include "QuartzCore/CARenderer.h"
#include "UIKit/Application/UIWindow.h"
#include "UIKit/Application/UIWindowHost.h"
#include "UIKit/UIApplication.h"

namespace {

bool treeAnimates(const CALayer& layer)
{
    if (layer.isHidden())
        return false;
    if (layer.hasAnimations())
        return true;
    for (auto& sublayer : layer.sublayers()) {
        if (treeAnimates(*sublayer))
            return true;
    }
    return false;
}

}

UIWindowDisplay& UIWindowDisplay::shared()
{
    static UIWindowDisplay display;
    return display;
}

UIWindowDisplay::UIWindowDisplay()
{
    CALayerChanges::setHandler([] {
        if (NSThread::isMainThread()) {
            UIWindowDisplay::shared().wake();
            return;
        }
        NSRunLoop::main()->perform([] { UIWindowDisplay::shared().wake(); });
    });
}

void UIWindowDisplay::ensureLink()
{
    if (m_link)
        return;
    m_link = CADisplayLink::make([](CADisplayLink&) { UIWindowDisplay::shared().drawFrame(); });
    m_link->setPaused(true);
    m_link->addToRunLoop(NSRunLoop::main());
}

void UIWindowDisplay::setNeedsFrame()
{
    m_forced = true;
    wake();
}

void UIWindowDisplay::wake()
{
    auto windows = UIApplication::sharedApplication()->windows();
    bool shown = false;
    for (auto& window : windows)
        shown = shown || window->host();
    if (!shown)
        return;
    ensureLink();
    m_link->setPaused(false);
}

bool UIWindowDisplay::isIdle() const { return !m_link || m_link->isPaused(); }

void UIWindowDisplay::drawFrame()
{
    auto windows = UIApplication::sharedApplication()->windows();
    std::erase_if(windows, [](const auto& window) { return !window->host(); });
    bool animating = false;
    for (auto& window : windows)
        animating = animating || treeAnimates(*window->layer());
    auto contentsChanges = CALayerChanges::takeContentsChanges();
    // The frame after an animation ended shows the final values.
    bool changed = m_forced || m_animatedLastFrame || CALayerChanges::generation() != m_drawnGeneration;
    if (changed || animating || !contentsChanges.empty()) {
        for (auto& window : windows)
            window->layoutIfNeeded();
        changed = changed || CALayerChanges::generation() != m_drawnGeneration;
    }
    if (changed || animating) {
        drawAll(windows);
        animating = false;
        for (auto& window : windows)
            animating = animating || treeAnimates(*window->layer());
    } else if (!contentsChanges.empty()) {
        drawContentsChanges(windows, contentsChanges);
    }
    m_animatedLastFrame = animating;
    CALayerChanges::acknowledge();
    if (!animating && m_link && m_drawnGeneration == CALayerChanges::generation() && !CALayerChanges::hasContentsChanges())
        m_link->setPaused(true);
}

void UIWindowDisplay::drawAll(const std::vector<std::shared_ptr<UIWindow>>& windows)
{
    // Changes made while drawing (a view's draw) ask for the next frame.
    CALayerChanges::acknowledge();
    m_drawnGeneration = CALayerChanges::generation();
    m_forced = false;
    for (auto& window : windows) {
        if (auto host = window->host()) {
            host->draw(*window);
            ++m_framesDrawn;
        }
    }
}

void UIWindowDisplay::drawContentsChanges(const std::vector<std::shared_ptr<UIWindow>>& windows,
    const std::vector<std::weak_ptr<CALayer>>& layers)
{
    CALayerChanges::acknowledge();
    for (auto& window : windows) {
        std::vector<CGRect> areas;
        std::shared_ptr<CALayer> only;
        for (const auto& weakLayer : layers) {
            auto layer = weakLayer.lock();
            CGRect area = layer ? CARenderer::contentsChangeArea(*layer, *window->layer()) : CGRect::null();
            if (!area.isNull() && !area.isEmpty()) {
                areas.push_back(area);
                only = layer;
            }
        }
        auto host = window->host();
        if (areas.empty() || !host)
            continue;
        // One layer changing alone (a video) is drawn between kept pictures of the rest.
        if (areas.size() == 1 && CARenderer::canSplitAt(*only, *window->layer()))
            host->drawLayerAgain(*window, *only, areas.front());
        else
            host->drawAreas(*window, areas);
        ++m_framesDrawn;
    }
}
