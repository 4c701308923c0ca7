/*
 * Sets up a 390 by 844 window with a white background on a freshly installed manual clock, with an
 * event synthesizer bound to it, and closes the window after each test. add sets a view's frame
 * before placing it in the given parent or, by default, the window. TouchLogView appends "name
 * phase" for each touch callback to a log the test owns.
 */
#pragma once

#include "Foundation/Clock.h"
#include "UIKit/Application/UIEventSynthesizer.h"
#include "UIKit/Application/UIWindow.h"
#include "UIKit/UIColor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A phone-sized window on SDL's dummy driver, on a manual clock, driven by the synthesizer.
class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock = ManualClock::install();
        window = UIWindow::make(CGRect { 0, 0, 390, 844 });
        window->setBackgroundColor(UIColor::white());
        synthesizer = std::make_unique<UIEventSynthesizer>(window);
        // Placed after the synthesizer is made; an assertion failure here stops SetUp and fails
        // the test.
        ASSERT_NE(window->host(), nullptr) << "SDL's dummy video driver did not start";
    }
    void TearDown() override { window->close(); }

    template<typename View>
    std::shared_ptr<View> add(std::shared_ptr<View> view, const CGRect& frame, const std::shared_ptr<UIView>& parent = nullptr)
    {
        // The frame is set before the view joins the tree.
        view->setFrame(frame);
        (parent ? parent : window)->addSubview(view);
        return view;
    }

    std::shared_ptr<ManualClock> clock;
    std::shared_ptr<UIWindow> window;
    std::unique_ptr<UIEventSynthesizer> synthesizer;
};

// A view that writes the touches it gets into a shared log as "name phase".
class TouchLogView : public UIView {
public:
    TouchLogView(std::string name, std::vector<std::string>& log)
        : m_name(std::move(name)), m_log(log)
    {
    }
    static std::shared_ptr<TouchLogView> make(std::string name, std::vector<std::string>& log)
    {
        return std::make_shared<TouchLogView>(std::move(name), log);
    }
    void touchesBegan(const UITouchSet&, UIEvent*) override { m_log.push_back(m_name + " began"); }
    void touchesMoved(const UITouchSet&, UIEvent*) override { m_log.push_back(m_name + " moved"); }
    void touchesEnded(const UITouchSet&, UIEvent*) override { m_log.push_back(m_name + " ended"); }
    void touchesCancelled(const UITouchSet&, UIEvent*) override { m_log.push_back(m_name + " cancelled"); }

private:
    std::string m_name;
    // Held by reference, so the log must outlive the view.
    std::vector<std::string>& m_log;
};
