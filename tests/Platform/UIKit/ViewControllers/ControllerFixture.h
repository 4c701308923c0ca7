#pragma once

#include "Foundation/Clock.h"
#include "Foundation/NSRunLoop.h"
#include "UIKit/Application/UIEventSynthesizer.h"
#include "UIKit/Application/UIWindow.h"
#include "UIKit/UIScreen.h"
#include "UIKit/ViewControllers/UIViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A controller that writes its life cycle into a shared log as "<name>.<event>".
class RecordingController : public UIViewController {
public:
    RecordingController(std::string name, std::shared_ptr<std::vector<std::string>> log)
        : m_name(std::move(name))
        , m_log(std::move(log))
    {
        setTitle(m_name);
    }
    static std::shared_ptr<RecordingController> make(std::string name, std::shared_ptr<std::vector<std::string>> log)
    {
        return std::make_shared<RecordingController>(std::move(name), std::move(log));
    }

    void viewDidLoad() override { record("viewDidLoad"); }
    void viewWillAppear(bool) override { record("willAppear"); }
    void viewDidAppear(bool) override { record("didAppear"); }
    void viewWillDisappear(bool) override { record("willDisappear"); }
    void viewDidDisappear(bool) override { record("didDisappear"); }
    void willMoveToParentViewController(UIViewController* parent) override { record(parent ? "willMoveToParent" : "willMoveToNone"); }
    void didMoveToParentViewController(UIViewController* parent) override { record(parent ? "didMoveToParent" : "didMoveToNone"); }

    void record(const std::string& event) { m_log->push_back(m_name + "." + event); }

private:
    std::string m_name;
    std::shared_ptr<std::vector<std::string>> m_log;
};

// A headless window of the screen's size; a manual clock drives the animations; the mouse enters
// where the desktop window's events do.
class ControllerTest : public testing::Test {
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
        if (window)
            window->close();
        Clock::setCurrent(nullptr);
    }

    // The root controller in the window, appeared, as the window does it.
    void install(const std::shared_ptr<UIViewController>& root)
    {
        root->view()->setFrame(window->bounds());
        window->addSubview(root->view());
        root->beginAppearanceTransition(true, false);
        root->endAppearanceTransition();
    }
    std::shared_ptr<RecordingController> recording(const std::string& name) { return RecordingController::make(name, log); }
    // Lets animations finish and their completions run.
    void settle(double seconds = 1)
    {
        clock->advance(seconds);
        for (int turns = 0; turns < 100 && NSRunLoop::main()->runOnce(); ++turns) { }
    }
    // A click at a point of the window, entering where the desktop window's events do.
    void tap(CGPoint point) { synthesizer->tap(point); }
    void tapCenterOf(const UIView& view) { tap(view.convertPointToView({ view.bounds().midX(), view.bounds().midY() }, nullptr)); }
    // A new window, as when a test case needs a fresh one.
    void replaceWindow()
    {
        synthesizer.reset();
        window->close();
        window = UIWindow::make();
        synthesizer = std::make_unique<UIEventSynthesizer>(window);
    }
    std::vector<std::string> takeLog()
    {
        auto taken = *log;
        log->clear();
        return taken;
    }

    std::shared_ptr<ManualClock> clock;
    UIWindowRef window;
    std::unique_ptr<UIEventSynthesizer> synthesizer;
    std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
};
