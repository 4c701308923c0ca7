#pragma once

#include "Foundation/Clock.h"
#include "Foundation/NSRunLoop.h"
#include "UIKit/Application/UIWindow.h"
#include "UIKit/UIView.h"

#include <cstdlib>

#include <gtest/gtest.h>

// A manual clock from 10 s and the main run loop, for components that animate.
class ControlsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Windows stay headless even where a display is at hand.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        clock = ManualClock::install(10);
    }
    void TearDown() override
    {
        // A visible window is held by the desktop until it closes.
        for (auto& window : m_windows)
            window->close();
        m_windows.clear();
        Clock::setCurrent(nullptr);
    }

    bool runUntil(const std::function<bool()>& condition) { return NSRunLoop::main()->runUntil(condition, 5); }
    // Advances the clock and lets the run loop deliver what became due (animation completions).
    void advance(double seconds)
    {
        clock->advance(seconds);
        while (NSRunLoop::main()->runOnce()) { }
    }
    // A visible phone-sized window, which the application sends touches to.
    std::shared_ptr<UIWindow> makeWindow()
    {
        auto window = UIWindow::make({ 0, 0, 390, 844 });
        window->makeKeyAndVisible();
        m_windows.push_back(window);
        return window;
    }
    static double shownOpacity(const CALayer& layer) { return layer.presentationLayer()->opacity(); }

    std::shared_ptr<ManualClock> clock;

private:
    std::vector<std::shared_ptr<UIWindow>> m_windows;
};
