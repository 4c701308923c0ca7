#pragma once

#include "Foundation/Clock.h"
#include "Foundation/NSRunLoop.h"
#include "UIKit/Application/UIInputRouter.h"
#include "UIKit/Application/UIWindow.h"
#include "UIKit/UIApplication.h"

// A key window on a manual clock, driven where the window system's input enters: taps, drags,
// keys and text as a person makes them.
class WindowDriver {
public:
    explicit WindowDriver(CGSize size = { 390, 844 })
        : clock(ManualClock::install(0))
        , window(UIWindow::make({ 0, 0, size.width, size.height }))
    {
        window->makeKeyAndVisible();
    }
    ~WindowDriver()
    {
        window->close();
        Clock::setCurrent(nullptr);
    }

    UIInputRouter& router() { return UIApplication::sharedApplication()->inputRouter(); }
    void show(const std::shared_ptr<UIView>& view)
    {
        window->addSubview(view);
        window->layoutIfNeeded();
    }
    // Taps far apart in time, so that no two count as a double tap.
    void tap(CGPoint point)
    {
        window->layoutIfNeeded();
        router().pointerDown(*window, point);
        router().pointerUp(*window, point);
        advance(1);
    }
    void drag(CGPoint from, CGPoint to, int steps = 4)
    {
        window->layoutIfNeeded();
        router().pointerDown(*window, from);
        for (int i = 1; i <= steps; ++i)
            router().pointerMove(*window, { from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps });
        router().pointerUp(*window, to);
        advance(1);
    }
    void key(const std::string& input, UIKeyModifierFlags modifiers = UIKeyModifierNone)
    {
        router().keyDown({ input, modifiers });
        router().keyUp({ input, modifiers });
    }
    void type(const std::string& text) { router().text(text); }
    void advance(double seconds)
    {
        clock->advance(seconds);
        NSRunLoop::main()->runOnce();
        window->layoutIfNeeded();
    }

    std::shared_ptr<ManualClock> clock;
    std::shared_ptr<UIWindow> window;
};
