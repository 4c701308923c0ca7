#pragma once

#include "CoreGraphics/CGGeometry.h"
#include "UIKit/Events/UIKey.h"

#include <memory>
#include <string>
#include <vector>

class UIWindow;

// Drives a window as a person would, entering where SDL's events enter: positions in the
// window's points become SDL mouse events in the desktop window's coordinates, keys SDL key
// events, text SDL text events, and each is handed to the same handler as SDL's queue. The window
// is made key and visible first (tests run on SDL's dummy driver). Without a video driver the
// events enter one step later, at the application's input router.
//
// Time: with a ManualClock installed, `wait` and the steps of `drag` advance it; every call
// turns the main run loop once afterwards, so that timers that became due run.
class UIEventSynthesizer {
public:
    explicit UIEventSynthesizer(std::shared_ptr<UIWindow> window);

    void touchDown(CGPoint point);
    void touchMove(CGPoint point);
    void touchUp(CGPoint point);
    // Down and up at one point, with no time between.
    void tap(CGPoint point);
    // Down at the path's first point, a move to each further point, up at the last; `duration`
    // seconds are spread evenly over the moves.
    void drag(const std::vector<CGPoint>& path, double duration = 0.25);
    // Wheel notches at `point`: positive y turns the wheel away from the user (up), positive x to
    // the right.
    void scrollWheel(CGPoint point, CGPoint notches);
    void keyDown(const UIKey& key);
    void keyUp(const UIKey& key);
    void pressKey(const UIKey& key);
    void typeText(const std::string& text);
    // The window system's close button.
    void closeWindow();
    // The window loses the keyboard and mouse (another window came to the front).
    void loseFocus();

    // Advances the manual clock, if one is installed, and turns the main run loop once.
    void wait(double seconds);

private:
    void mouseButton(bool down, CGPoint point);
    void turn();

    std::shared_ptr<UIWindow> m_window;
};
