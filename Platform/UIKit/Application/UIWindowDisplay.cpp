#include "UIKit/Application/UIWindowDisplay.h"

#include "Foundation/NSRunLoop.h"
#include "Foundation/NSThread.h"
#include "QuartzCore/CADisplayLink.h"
#include "QuartzCore/CALayerChanges.h"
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
    // Never destroyed: layer changes on other threads reach it through its handler while the process exits.
    static auto* display = new UIWindowDisplay;
    return *display;
}

UIWindowDisplay::UIWindowDisplay()
{
    CALayerChanges::setHandler([] {
        if (NSThread::isMainThread()) {
            UIWindowDisplay::shared().layersChanged();
            return;
        }
        NSRunLoop::main()->perform([] { UIWindowDisplay::shared().layersChanged(); });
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
    layersChanged();
}

void UIWindowDisplay::layersChanged()
{
    auto windows = UIApplication::sharedApplication()->windows();
    bool shown = false;
    for (auto& window : windows)
        shown = shown || window->host();
    // With no window shown there is nothing to refresh: the link rests until one opens, and then
    // starts on the time line of the clock current at that moment.
    if (!shown) {
        if (m_link)
            m_link->setPaused(true);
        return;
    }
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
    // The frame after an animation ended shows the final values.
    bool changed = m_forced || m_animatedLastFrame || CALayerChanges::generation() != m_drawnGeneration;
    if (changed || animating) {
        for (auto& window : windows)
            window->layoutIfNeeded();
        // Where only some layers' drawing changed, one window redraws just that area.
        auto area = CALayerChanges::takeChangedArea();
        if (m_forced || m_animatedLastFrame || animating || windows.size() != 1)
            area.reset();
        // Changes made while drawing (a view's draw) ask for the next frame.
        CALayerChanges::acknowledge();
        m_drawnGeneration = CALayerChanges::generation();
        m_forced = false;
        for (auto& window : windows) {
            if (auto host = window->host()) {
                host->draw(*window, area);
                ++m_framesDrawn;
            }
        }
        animating = false;
        for (auto& window : windows)
            animating = animating || treeAnimates(*window->layer());
    }
    m_animatedLastFrame = animating;
    CALayerChanges::acknowledge();
    if (!animating && m_link && m_drawnGeneration == CALayerChanges::generation())
        m_link->setPaused(true);
}
