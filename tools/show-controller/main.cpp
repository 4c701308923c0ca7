// show-controller: shows one of the demo view controllers in a window, or writes its PNG.
//   show-controller NAME [--png OUT.png] [--wait SECONDS]
// Without --png a window opens (a click on "Show again" shows a dismissed screen again);
// with it nothing is shown: the window is drawn headless at the screen's scale.
#include "DemoControllers.h"

#include "Foundation/NSRunLoop.h"
#include "Foundation/Print.h"
#include "UIKit/Application/UIWindow.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UIViewSnapshot.h"

#include <cstdlib>
#include <iostream>

namespace {

void usage(std::ostream& out)
{
    out << "usage: show-controller NAME [--png OUT.png] [--wait SECONDS]\n";
    for (auto& demo : demoControllers())
        out << "  " << demo.name << ": " << demo.summary << "\n";
}

// The window's root controller, appeared, as a window shows its root.
void showRoot(UIWindow& window, const UIViewControllerRef& root)
{
    root->view()->setFrame(window.bounds());
    window.addSubview(root->view());
    root->beginAppearanceTransition(true, false);
    root->endAppearanceTransition();
}

class ShowDelegate : public UIApplicationDelegate {
public:
    explicit ShowDelegate(DemoScreen screen) : m_screen(std::move(screen)) { }
    bool applicationDidFinishLaunching(UIApplication&, const Value::Dictionary&) override
    {
        m_window = UIWindow::make();
        m_window->makeKeyAndVisible();
        showRoot(*m_window, m_screen.root);
        if (m_screen.presented)
            m_screen.root->present(m_screen.presented, true);
        return true;
    }

private:
    DemoScreen m_screen;
    UIWindowRef m_window;
};

}

int main(int argc, char** argv)
{
    std::string name;
    std::string png;
    double wait = 3;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--png" && i + 1 < argc) {
            png = argv[++i];
        } else if (argument == "--wait" && i + 1 < argc) {
            wait = std::strtod(argv[++i], nullptr);
        } else if (argument == "-h" || argument == "--help") {
            usage(std::cout);
            return 0;
        } else if (name.empty()) {
            name = argument;
        } else {
            std::cerr << "show-controller: unknown argument " << argument << "\n";
            return 2;
        }
    }
    const DemoController* chosen = nullptr;
    for (auto& demo : demoControllers()) {
        if (demo.name == name)
            chosen = &demo;
    }
    if (!chosen) {
        std::cerr << "show-controller: no demo named \"" << name << "\"\n";
        usage(std::cerr);
        return 2;
    }
    auto screen = chosen->make();
    if (png.empty())
        return UIApplicationMain(argc > 0 ? 1 : 0, argv, std::make_shared<ShowDelegate>(screen));

    auto window = UIWindow::make();
    showRoot(*window, screen.root);
    window->layoutIfNeeded();
    if (screen.presented)
        screen.root->present(screen.presented, false);
    // Thumbnails and other work arrive through the run loop.
    NSRunLoop::main()->runUntil([] { return false; }, wait);
    if (!writeViewPNG(*window, png, UIScreen::main()->scale())) {
        std::cerr << "show-controller: cannot write " << png << "\n";
        return 1;
    }
    print(png);
    return 0;
}
