#pragma once

#include "Foundation/Clock.h"
#include "Foundation/NSRunLoop.h"
#include "UIKit/Application/UIEventSynthesizer.h"
#include "UIKit/Application/UIWindow.h"
#include "UIKit/UIScreen.h"

#include <gtest/gtest.h>

// A headless phone window on a manual clock, touched where the desktop window's events enter.
class EditionTest : public testing::Test {
protected:
    void SetUp() override
    {
        clock = ManualClock::install(100);
        UIScreen::main()->setBounds({ 0, 0, 390, 844 });
        UIScreen::main()->setScale(2);
        window = UIWindow::make();
        window->makeKeyAndVisible();
        synthesizer = std::make_unique<UIEventSynthesizer>(window);
    }
    void TearDown() override
    {
        window->close();
        Clock::setCurrent(nullptr);
    }

    // Lets animations finish and their completions run.
    void settle(double seconds = 1)
    {
        clock->advance(seconds);
        for (int turns = 0; turns < 100 && NSRunLoop::main()->runOnce(); ++turns) { }
    }
    // The middle of `view`, in the window.
    CGPoint centerOf(const UIView& view)
    {
        window->layoutIfNeeded();
        return view.convertPointToView(view.bounds().center(), nullptr);
    }
    void tap(const UIView& view) { synthesizer->tap(centerOf(view)); }

    std::shared_ptr<ManualClock> clock;
    std::shared_ptr<UIWindow> window;
    std::unique_ptr<UIEventSynthesizer> synthesizer;
};
