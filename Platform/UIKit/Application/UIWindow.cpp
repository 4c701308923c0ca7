#include "UIKit/Application/UIWindow.h"

#include "ImageIO/ImageCodec.h"
#include "UIKit/Application/UIWindowDisplay.h"
#include "UIKit/Application/UIWindowHost.h"
#include "UIKit/Events/UIEvent.h"
#include "UIKit/Gestures/UIGestureRecognizer.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIScreen.h"

std::shared_ptr<UIWindow> UIWindow::make() { return make(UIScreen::main()->bounds()); }

UIWindow::UIWindow(const CGRect& frame)
    : UIView(frame)
{
}

UIWindow::~UIWindow() = default;

std::shared_ptr<UIResponder> UIWindow::nextResponder() const
{
    if (auto controller = viewControllerResponder())
        return controller;
    return UIApplication::sharedApplication();
}

void UIWindow::makeKeyAndVisible()
{
    auto self = std::static_pointer_cast<UIWindow>(shared_from_this());
    setHidden(false);
    if (!m_visible) {
        m_visible = true;
        UIApplication::sharedApplication()->windowDidBecomeVisible(self);
    }
    if (!m_host)
        m_host = UIWindowHost::open(*this);
    UIWindowDisplay::shared().setNeedsFrame();
    makeKeyWindow();
}

void UIWindow::makeKeyWindow()
{
    UIApplication::sharedApplication()->windowDidBecomeKey(std::static_pointer_cast<UIWindow>(shared_from_this()));
}

bool UIWindow::isKeyWindow() const { return UIApplication::sharedApplication()->keyWindow().get() == this; }

void UIWindow::close()
{
    if (!m_visible)
        return;
    auto keep = shared_from_this();
    m_visible = false;
    m_host.reset();
    UIApplication::sharedApplication()->windowDidBecomeHidden(this);
}

void UIWindow::attachNewTouch(const UITouchRef& touch, UIEvent& event)
{
    auto view = hitTest(touch->locationInView(this), &event);
    touch->setView(view);
    std::vector<std::shared_ptr<UIGestureRecognizer>> recognizers;
    // Innermost view first, as the platform orders them.
    for (auto current = view; current; current = current->superview()) {
        for (auto& recognizer : current->gestureRecognizers()) {
            if (!recognizer->isEnabled())
                continue;
            if (auto delegate = recognizer->delegate(); delegate && !delegate->gestureRecognizerShouldReceiveTouch(*recognizer, *touch))
                continue;
            recognizers.push_back(recognizer);
        }
    }
    touch->setGestureRecognizers(std::move(recognizers));
}

void UIWindow::sendEvent(UIEvent& event)
{
    auto keep = shared_from_this();
    switch (event.type()) {
    case UIEventType::Touches: return sendTouches(event);
    case UIEventType::Presses: return sendPresses(event);
    case UIEventType::Scroll: return sendScroll(event);
    }
}

void UIWindow::sendTouches(UIEvent& event)
{
    // A copy: delivery may end touches.
    auto touches = event.allTouches();
    for (auto& touch : touches) {
        if (touch->window().get() != this)
            continue;
        UITouchPhase phase = touch->phase();
        UITouchSet one { touch };
        auto recognizers = touch->gestureRecognizers();
        for (auto& recognizer : recognizers) {
            auto view = recognizer->view();
            // A recogniser whose view left this window during the touch loses it.
            if (!view || view->window().get() != this) {
                recognizer->handleTouches(UITouchPhase::Cancelled, one, event);
                touch->removeGestureRecognizer(recognizer.get());
                continue;
            }
            auto& current = touch->gestureRecognizers();
            if (std::find(current.begin(), current.end(), recognizer) == current.end())
                continue;
            recognizer->handleTouches(phase, one, event);
        }
        if (!touch->isDeliveredToView())
            continue;
        auto view = touch->view();
        if (!view)
            continue;
        switch (phase) {
        case UITouchPhase::Began: view->touchesBegan(one, &event); break;
        case UITouchPhase::Moved:
        case UITouchPhase::Stationary: view->touchesMoved(one, &event); break;
        case UITouchPhase::Ended: view->touchesEnded(one, &event); break;
        case UITouchPhase::Cancelled: view->touchesCancelled(one, &event); break;
        }
    }
}

void UIWindow::sendPresses(UIEvent& event)
{
    std::shared_ptr<UIResponder> responder = UIResponder::currentFirstResponder();
    if (!responder)
        responder = shared_from_this();
    auto input = dynamic_cast<UIKeyInput*>(responder.get());
    if (!event.text().empty()) {
        if (input)
            input->insertText(event.text());
        return;
    }
    const UIKey& key = event.key();
    if (event.pressPhase() == UIPressPhase::Ended) {
        responder->pressesEnded(key, &event);
        return;
    }
    bool plain = (key.modifierFlags & ~UIKeyModifierShift) == 0;
    if (input && plain && key.input == UIKeyInputDelete) {
        input->deleteBackward();
        return;
    }
    if (input && plain && key.input == UIKeyInputReturn) {
        input->insertText("\n");
        return;
    }
    for (auto current = responder; current; current = current->nextResponder()) {
        for (auto& command : current->keyCommands()) {
            if (command && command->matches(key)) {
                command->perform();
                return;
            }
        }
    }
    responder->pressesBegan(key, &event);
}

void UIWindow::sendScroll(UIEvent& event)
{
    if (auto view = hitTest(event.scrollLocation(), &event))
        view->scrollWheel(event.scrollDelta(), &event);
}

CGImageRef UIWindow::screenshot()
{
    layoutIfNeeded();
    if (m_host) {
        m_host->draw(*this);
        return m_host->pixels();
    }
    return renderImage();
}

bool UIWindow::writePNG(const std::filesystem::path& path)
{
    auto image = screenshot();
    if (!image)
        return false;
    auto data = ImageCodec::encodePNG(*image);
    return !data.empty() && ImageCodec::writeFileAtomically(path, data);
}
