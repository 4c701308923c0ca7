#pragma once

#include "CoreGraphics/CGImage.h"
#include "UIKit/UIView.h"

#include <filesystem>
#include <memory>

class UIViewController;
class UIWindowHost;

// The root of a view tree shown on screen: on the desktop, one SDL window of the main screen's
// size in points, fitted to its display. makeKeyAndVisible opens it; the application sends it
// the events of its window, and it is drawn again only when one of its layers changed.
class UIWindow : public UIView {
public:
    static std::shared_ptr<UIWindow> make(const CGRect& frame) { return std::make_shared<UIWindow>(frame); }
    // A window covering the main screen.
    static std::shared_ptr<UIWindow> make();
    explicit UIWindow(const CGRect& frame);
    ~UIWindow() override;

    // The responder chain ends here at the application.
    std::shared_ptr<UIResponder> nextResponder() const override;

    // The controller whose view fills the window. Setting it replaces the old root's view with
    // the new one's; while the window is visible the old root disappears and the new one appears.
    std::shared_ptr<UIViewController> rootViewController() const { return m_rootViewController; }
    void setRootViewController(std::shared_ptr<UIViewController> controller);

    // Shows the window (opening its desktop window when there is a video driver) and makes it
    // the key window, which gets keys and text.
    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    bool isVisible() const { return m_visible; }
    // Closes the desktop window; the last one closing ends the application's run loop.
    void close();

    // Touches go to the recognisers on their view's ancestors first, then to the view; keys go
    // to the first responder (without one, to the topmost presented or the root controller, else
    // the window); a wheel scroll to the view under the pointer.
    virtual void sendEvent(UIEvent& event);
    // For the input router: finds the view under a new touch and the recognisers that see it.
    void attachNewTouch(const UITouchRef& touch, UIEvent& event);

    // The desktop window showing this window, while it is visible and a video driver is there.
    UIWindowHost* host() const { return m_host.get(); }
    // What the window shows, drawing pending changes first: the desktop window's pixels when
    // there is one, else the layer tree at the screen's scale.
    CGImageRef screenshot();
    // The screenshot as a PNG file; false when it cannot be written.
    bool writePNG(const std::filesystem::path& path);

private:
    void sendTouches(UIEvent& event);
    void deliverToView(UITouch& touch, UITouchPhase phase, const UITouchSet& one, UIEvent& event);
    void sendPresses(UIEvent& event);
    void sendScroll(UIEvent& event);
    void layoutSubviews() override;

    std::shared_ptr<UIViewController> m_rootViewController;
    std::unique_ptr<UIWindowHost> m_host;
    bool m_visible { false };
};

using UIWindowRef = std::shared_ptr<UIWindow>;
