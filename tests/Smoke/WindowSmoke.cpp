// A small application for the window smoke test: a grey screen with a blue button. Tapping the
// button turns the screen green and prints "tapped" once the green frame is on screen; Escape
// closes the window, which ends the program after it prints "closed".

#include "UIKit/Application/UIWindow.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/UIApplication.h"

#include <cstdio>

namespace {

class Root : public UIView {
public:
    bool canBecomeFirstResponder() const override { return true; }
    std::vector<std::shared_ptr<UIKeyCommand>> keyCommands() const override
    {
        return { UIKeyCommand::make(UIKeyInputEscape, UIKeyModifierNone, [](UIKeyCommand&) {
            if (auto window = UIApplication::sharedApplication()->keyWindow())
                window->close();
        }) };
    }
};

class Delegate : public UIApplicationDelegate {
public:
    bool applicationDidFinishLaunching(UIApplication&, const Value::Dictionary&) override
    {
        window = UIWindow::make();
        auto root = std::make_shared<Root>();
        root->setFrame(window->bounds());
        root->setBackgroundColor(UIColor::makeWhite(0.5, 1));
        window->addSubview(root);
        auto button = UIButton::make(UIButtonType::Custom);
        button->setFrame({ 40, 40, 160, 80 });
        button->setBackgroundColor(UIColor::blue());
        button->setTitle("Tap", UIControlStateNormal);
        root->addSubview(button);
        std::weak_ptr<UIView> weakRoot = root;
        std::weak_ptr<UIWindow> weakWindow = window;
        button->addTarget([weakRoot, weakWindow](UIControl&, UIEvent*) {
            auto root = weakRoot.lock();
            auto window = weakWindow.lock();
            if (!root || !window)
                return;
            root->setBackgroundColor(UIColor::green());
            // Draws the change now, so that the screen shows it when the line is read.
            window->screenshot();
            std::puts("tapped");
            std::fflush(stdout);
        }, UIControlEventTouchUpInside);
        window->makeKeyAndVisible();
        root->becomeFirstResponder();
        if (!window->host()) {
            std::puts("no window could be opened");
            return false;
        }
        window->screenshot();
        std::puts("ready");
        std::fflush(stdout);
        return true;
    }
    void applicationWillTerminate(UIApplication&) override
    {
        std::puts("closed");
        std::fflush(stdout);
    }
};

}

int main(int argc, char** argv) { return UIApplicationMain(argc, argv, std::make_shared<Delegate>()); }
