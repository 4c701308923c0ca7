#pragma once

#include "QuillhammerComponents/Navigation/NavigationController.h"

#include "Foundation/Clock.h"
#include "Foundation/NSRunLoop.h"
#include "UIKit/Application/UIEventSynthesizer.h"
#include "UIKit/Application/UIWindow.h"
#include "UIKit/UIScreen.h"

#include <gtest/gtest.h>

// A headless phone window on a manual clock, touched where the desktop window's events enter.
class NavigationTest : public testing::Test {
protected:
    void SetUp() override
    {
        clock = ManualClock::install(100);
        UIScreen::main()->setBounds({ 0, 0, 390, 844 });
        UIScreen::main()->setScale(2);
        window = UIWindow::make();
        synthesizer = std::make_unique<UIEventSynthesizer>(window);
    }
    void TearDown() override
    {
        window->close();
        Clock::setCurrent(nullptr);
    }

    // The controller as the window's root, appeared.
    void install(const UIViewControllerRef& root)
    {
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        settle();
    }
    // Lets animations finish and their completions run.
    void settle(double seconds = 1)
    {
        clock->advance(seconds);
        for (int turns = 0; turns < 100 && NSRunLoop::main()->runOnce(); ++turns) { }
    }
    static UIViewControllerRef screen(const std::string& title)
    {
        auto controller = UIViewController::make();
        controller->setTitle(title);
        controller->view()->setBackgroundColor(UIColor::white());
        return controller;
    }
    // The middle of a bar button's custom view, in the window.
    CGPoint centerOf(const UIBarButtonItemRef& item)
    {
        window->layoutIfNeeded();
        auto& view = item->customView();
        return view->convertPointToView(view->bounds().center(), nullptr);
    }

    std::shared_ptr<ManualClock> clock;
    std::shared_ptr<UIWindow> window;
    std::unique_ptr<UIEventSynthesizer> synthesizer;
};
