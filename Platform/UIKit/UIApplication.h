#pragma once

#include "Foundation/NSURL.h"
#include "Foundation/Value.h"
#include "UIKit/Events/UIResponder.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class UIApplication;
class UIEvent;
class UIWindow;
class UIInputRouter;

// What the application tells the object the program gives it (UIApplicationMain).
class UIApplicationDelegate {
public:
    virtual ~UIApplicationDelegate() = default;
    // application:didFinishLaunchingWithOptions: — make the window here. false ends the program.
    virtual bool applicationDidFinishLaunching(UIApplication&, const Value::Dictionary& options) { return true; }
    // The run loop is about to end (the last window closed, or terminate()).
    virtual void applicationWillTerminate(UIApplication&) { }

    // The delegate's window, as the platform's delegates keep it.
    std::shared_ptr<UIWindow> window;
};

// The running application: the end of the responder chain, the windows, event dispatch and the
// main run loop, and opening web addresses. http and https open in the desktop's browser
// (xdg-open) when there is a display; other schemes cannot be opened.
class UIApplication : public UIResponder {
public:
    static std::shared_ptr<UIApplication> sharedApplication();
    UIApplication();
    ~UIApplication() override;

    std::shared_ptr<UIApplicationDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::shared_ptr<UIApplicationDelegate> delegate) { m_delegate = std::move(delegate); }

    // Visible windows, in the order they became visible; the key window gets keys and text.
    std::vector<std::shared_ptr<UIWindow>> windows() const;
    std::shared_ptr<UIWindow> keyWindow() const { return m_keyWindow.lock(); }

    // Sends an event to its window: touches to the window they belong to, keys and text to the
    // key window, a wheel scroll to the window under the pointer.
    virtual void sendEvent(UIEvent& event);

    // Turns the main run loop until terminate() or until the last window closes.
    void run();
    // Ends the main run loop after its turn; applicationWillTerminate is sent first.
    void terminate();
    // The end of every screen's responder chain: Ctrl+Q quits, as desktop programs do.
    std::vector<std::shared_ptr<UIKeyCommand>> keyCommands() const override;

    bool canOpenURL(const NSURL& url) const;
    // `completion` (optional) learns whether the address was handed to the opener.
    void openURL(const NSURL& url, const Value::Dictionary& options, std::function<void(bool)> completion);

    // What opens addresses: by default the desktop's opener. Empty members restore the default.
    struct URLOpener {
        std::function<bool()> isAvailable;
        std::function<bool(const NSURL& url)> open;
    };
    void setURLOpener(URLOpener opener);

    // For UIWindow: a window became visible, key or hidden.
    void windowDidBecomeVisible(const std::shared_ptr<UIWindow>& window);
    void windowDidBecomeKey(const std::shared_ptr<UIWindow>& window);
    void windowDidBecomeHidden(const UIWindow* window);
    // Where the window system's input enters (the SDL source and the event synthesizer).
    UIInputRouter& inputRouter();

private:
    URLOpener opener() const;

    mutable std::mutex m_mutex;
    URLOpener m_opener;
    std::shared_ptr<UIApplicationDelegate> m_delegate;
    std::vector<std::weak_ptr<UIWindow>> m_windows;
    std::weak_ptr<UIWindow> m_keyWindow;
    std::unique_ptr<UIInputRouter> m_inputRouter;
    bool m_running { false };
    bool m_terminating { false };
};

// Runs an application the platform's way: reads the screen setting (--screen WxH@S on the
// command line, else TAVIK_SCREEN), makes `delegate` the application's delegate, sends it
// applicationDidFinishLaunching and runs the main run loop until the last window closes.
// Returns the process's exit status.
int UIApplicationMain(int argc, char** argv, std::shared_ptr<UIApplicationDelegate> delegate);
