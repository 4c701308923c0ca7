/*
 * Ties a UIKit view tree to a desktop window. makeKeyAndVisible opens the host and asks for a
 * frame, close releases the host, and the root view controller's view fills the bounds. sendEvent
 * splits input by kind: touches go to the recognisers collected when the touch began and then to
 * the hit-tested view, key presses to the first responder or the top controller, and wheel scrolls
 * to the view under the pointer. screenshot draws through the host when there is one and renders
 * the views otherwise.
 */
#include "UIKit/Application/UIWindow.h"

#include "ImageIO/ImageCodec.h"
#include "UIKit/Application/UIWindowDisplay.h"
#include "UIKit/Application/UIWindowHost.h"
#include "UIKit/Events/UIEvent.h"
#include "UIKit/Gestures/UIGestureRecognizer.h"
#include "UIKit/Navigation/UINavigationController.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIScreen.h"
#include "UIKit/ViewControllers/UIViewController.h"

std::shared_ptr<UIWindow> UIWindow::make() { return make(UIScreen::main()->bounds()); }

UIWindow::UIWindow(const CGRect& frame)
    : UIView(frame)
{
}

UIWindow::~UIWindow() = default;

std::shared_ptr<UIResponder> UIWindow::nextResponder() const
{
    // In the responder chain the window's controller comes next, if it has one, and then the
    // application.
    if (auto controller = viewControllerResponder())
        return controller;
    return UIApplication::sharedApplication();
}

void UIWindow::setRootViewController(std::shared_ptr<UIViewController> controller)
{
    if (controller == m_rootViewController)
        return;
    // Keeps the window alive while appearance callbacks and view removal run.
    auto keep = shared_from_this();
    auto old = std::move(m_rootViewController);
    m_rootViewController = controller;
    // An old controller whose view was never loaded has nothing to remove, so no view is loaded
    // just to take it away.
    if (old && old->isViewLoaded()) {
        if (m_visible)
            old->beginAppearanceTransition(false, false);
        // The view is removed only while it is still this window's child; a view moved elsewhere
        // stays where it is.
        if (old->view()->superview().get() == this)
            old->view()->removeFromSuperview();
        if (m_visible)
            old->endAppearanceTransition();
    }
    if (!controller)
        return;
    auto& view = controller->view();
    // Sized before it is added, so its first layout already sees the window's bounds.
    view->setFrame(bounds());
    // Appearance transitions run only while the window is visible; a hidden window's controller
    // gets them later in makeKeyAndVisible.
    if (m_visible)
        controller->beginAppearanceTransition(true, false);
    addSubview(view);
    if (m_visible)
        controller->endAppearanceTransition();
}

void UIWindow::layoutSubviews()
{
    UIView::layoutSubviews();
    // Keeps the root view filling the window after a bounds change, as long as the view still
    // belongs here.
    if (m_rootViewController && m_rootViewController->isViewLoaded() && m_rootViewController->view()->superview().get() == this)
        m_rootViewController->view()->setFrame(bounds());
}

void UIWindow::makeKeyAndVisible()
{
    auto self = std::static_pointer_cast<UIWindow>(shared_from_this());
    setHidden(false);
    // Visibility callbacks and appearance transitions run once per showing; a repeat call only
    // opens a missing host, asks for a frame and makes the window key.
    if (!m_visible) {
        m_visible = true;
        UIApplication::sharedApplication()->windowDidBecomeVisible(self);
        if (m_rootViewController) {
            m_rootViewController->beginAppearanceTransition(true, false);
            m_rootViewController->endAppearanceTransition();
        }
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
    // Closing a hidden window does nothing, so a second close sends no second set of callbacks.
    if (!m_visible)
        return;
    // The application may drop its last reference in windowDidBecomeHidden; this keeps the window
    // alive until the method returns.
    auto keep = shared_from_this();
    m_visible = false;
    m_host.reset();
    if (m_rootViewController) {
        m_rootViewController->beginAppearanceTransition(false, false);
        m_rootViewController->endAppearanceTransition();
    }
    UIApplication::sharedApplication()->windowDidBecomeHidden(this);
    UIWindowDisplay::shared().layersChanged();
}

void UIWindow::attachNewTouch(const UITouchRef& touch, UIEvent& event)
{
    // The hit-tested view keeps the touch for its whole life, and its set of recognisers is fixed
    // here as well.
    auto view = hitTest(touch->locationInView(this), &event);
    touch->setView(view);
    std::vector<std::shared_ptr<UIGestureRecognizer>> recognizers;
    // Innermost view first, as the platform orders them.
    for (auto current = view; current; current = current->superview()) {
        for (auto& recognizer : current->gestureRecognizers()) {
            if (!recognizer->isEnabled())
                continue;
            // A delegate can refuse a touch for its recogniser, and a refused recogniser never
            // sees that touch.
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
        // Iterates a copy, because handling can remove recognisers from the touch.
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
            // Skips any recogniser that was taken off the touch while this loop ran.
            if (std::find(current.begin(), current.end(), recognizer) == current.end())
                continue;
            recognizer->handleTouches(phase, one, event);
        }
        deliverToView(*touch, phase, one, event);
        // A recogniser may keep a lifted touch for its location; the touch lets go of its
        // recognisers so that the two never hold each other.
        if (phase == UITouchPhase::Ended || phase == UITouchPhase::Cancelled)
            touch->setGestureRecognizers({});
    }
}

void UIWindow::deliverToView(UITouch& touch, UITouchPhase phase, const UITouchSet& one, UIEvent& event)
{
    // A touch that is not to be delivered to views reaches only its recognisers.
    if (!touch.isDeliveredToView())
        return;
    auto view = touch.view();
    if (!view)
        return;
    switch (phase) {
    case UITouchPhase::Began: view->touchesBegan(one, &event); break;
    case UITouchPhase::Moved:
    // A stationary touch is reported as a move.
    case UITouchPhase::Stationary: view->touchesMoved(one, &event); break;
    case UITouchPhase::Ended: view->touchesEnded(one, &event); break;
    case UITouchPhase::Cancelled: view->touchesCancelled(one, &event); break;
    }
}

void UIWindow::sendPresses(UIEvent& event)
{
    std::shared_ptr<UIResponder> responder = UIResponder::currentFirstResponder();
    // Without a first responder the screen on top hears the keys: the topmost presented
    // controller, else the root controller (for a navigation controller, its top one, whose
    // chain leads back up through it), else the window.
    if (!responder && m_rootViewController) {
        auto top = m_rootViewController;
        while (auto presented = top->presentedViewController())
            top = presented;
        while (auto navigation = std::dynamic_pointer_cast<UINavigationController>(top)) {
            if (!navigation->topViewController())
                break;
            top = navigation->topViewController();
        }
        responder = top;
    }
    if (!responder)
        responder = shared_from_this();
    // Only a responder that takes text input receives text, deletion or newlines; any other gets
    // presses and key commands.
    auto input = dynamic_cast<UIKeyInput*>(responder.get());
    // Text events carry no key, and with no responder that takes text the text is dropped.
    if (!event.text().empty()) {
        if (input)
            input->insertText(event.text());
        return;
    }
    const UIKey& key = event.key();
    // Key releases go straight to pressesEnded and skip key commands.
    if (event.pressPhase() == UIPressPhase::Ended) {
        responder->pressesEnded(key, &event);
        return;
    }
    // Shift alone still counts as plain: Shift+Return inserts a newline, while Control+Return goes
    // on to the key commands.
    bool plain = (key.modifierFlags & ~UIKeyModifierShift) == 0;
    if (input && plain && key.input == UIKeyInputDelete) {
        input->deleteBackward();
        return;
    }
    if (input && plain && key.input == UIKeyInputReturn) {
        input->insertText("\n");
        return;
    }
    // The first matching command from the responder up its chain wins; a key no command matches
    // falls back to pressesBegan on the responder.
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
    // A scroll with no view under its point is dropped.
    if (auto view = hitTest(event.scrollLocation(), &event))
        view->scrollWheel(event.scrollDelta(), &event);
}

CGImageRef UIWindow::screenshot()
{
    // Layout runs first so the picture shows current frames.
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
    // False when there is no image, when encoding gives nothing, or when the write fails.
    return !data.empty() && ImageCodec::writeFileAtomically(path, data);
}
