/*
 * Holds the single application, a weak list of visible windows and the key window, and sends
 * events to them. UIWindow reports changes through the windowDid… calls; these keep the list in
 * the order windows became visible and choose a new key window when the key one hides. run turns
 * the main loop, which ends when the last window hides or terminate is called. Only http and https
 * addresses with a host are opened, through an opener that can be replaced under a mutex and
 * defaults to xdg-open.
 */
#include "UIKit/UIApplication.h"

#include "Foundation/DesktopHandOff.h"
#include "Foundation/NSRunLoop.h"
#include "Foundation/NSThread.h"
#include "UIKit/Application/UIInputRouter.h"
#include "UIKit/Application/UIWindow.h"
#include "UIKit/Events/UIEvent.h"
#include "UIKit/Events/UIKey.h"

#include <cctype>

namespace {

// Blocks until the opener exits and returns whether it succeeded.
bool openWithDesktop(const NSURL& url)
{
    // Starts with the scheme, so the opener cannot take it for an option.
    return DesktopHandOff::runAndWait({"xdg-open", url.absoluteString()});
}

// The scheme is lowercased, so "HTTPS" counts; an address with no host, such as "http:foo", is
// refused.
bool isWebAddress(const NSURL& url)
{
    std::string scheme;
    for (char c : url.scheme())
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return (scheme == "http" || scheme == "https") && !url.host().empty();
}

}

std::shared_ptr<UIApplication> UIApplication::sharedApplication()
{
    // Never destroyed: its windows and delegate hold the whole program, whose threads outlive main.
    static const auto* shared = new std::shared_ptr<UIApplication>(std::make_shared<UIApplication>());
    return *shared;
}

UIApplication::UIApplication()
    : m_inputRouter(std::make_unique<UIInputRouter>())
{
}

UIApplication::~UIApplication() = default;

UIInputRouter& UIApplication::inputRouter() { return *m_inputRouter; }

std::vector<std::shared_ptr<UIWindow>> UIApplication::windows() const
{
    std::vector<std::shared_ptr<UIWindow>> result;
    for (auto& weak : m_windows) {
        if (auto window = weak.lock())
            result.push_back(window);
    }
    return result;
}

void UIApplication::windowDidBecomeVisible(const std::shared_ptr<UIWindow>& window)
{
    NSThread::assertMainThread();
    // Removing the window and dead entries before appending moves a window shown again to the end,
    // so it is never listed twice.
    std::erase_if(m_windows, [&](const auto& weak) { return weak.expired() || weak.lock() == window; });
    m_windows.push_back(window);
}

void UIApplication::windowDidBecomeKey(const std::shared_ptr<UIWindow>& window) { m_keyWindow = window; }

void UIApplication::windowDidBecomeHidden(const UIWindow* window)
{
    std::erase_if(m_windows, [&](const auto& weak) { return weak.expired() || weak.lock().get() == window; });
    // When the key window hides, the most recently shown remaining window becomes key, or none.
    if (m_keyWindow.lock().get() == window) {
        auto remaining = windows();
        m_keyWindow = remaining.empty() ? nullptr : remaining.back();
    }
    // Only while run() is turning does hiding the last window end the program.
    if (m_running && windows().empty())
        terminate();
}

void UIApplication::sendEvent(UIEvent& event)
{
    NSThread::assertMainThread();
    // Keeps the application alive in case a window's handling drops the last other reference.
    auto keep = shared_from_this();
    std::shared_ptr<UIWindow> window;
    if (event.type() == UIEventType::Touches) {
        // Each window gets its own touches.
        for (auto& candidate : windows()) {
            if (!event.touchesForWindow(candidate.get()).empty())
                candidate->sendEvent(event);
        }
        return;
    }
    window = keyWindow();
    // With no key window, the event goes to the most recently shown window; with none, it is
    // dropped.
    if (!window) {
        auto visible = windows();
        if (visible.empty())
            return;
        window = visible.back();
    }
    window->sendEvent(event);
}

void UIApplication::run()
{
    NSThread::assertMainThread();
    // A nested call returns at once. Clearing m_terminating lets terminate work again in a later
    // run.
    if (m_running)
        return;
    m_running = true;
    m_terminating = false;
    // The last window may have closed before the loop started.
    if (!windows().empty())
        NSRunLoop::main()->run();
    m_running = false;
}

void UIApplication::terminate()
{
    // The delegate is told only once, even if Ctrl+Q and the last window closing both call this.
    if (m_terminating)
        return;
    m_terminating = true;
    auto keep = shared_from_this();
    if (m_delegate)
        m_delegate->applicationWillTerminate(*this);
    NSRunLoop::main()->stop();
}

std::vector<std::shared_ptr<UIKeyCommand>> UIApplication::keyCommands() const
{
    std::weak_ptr<UIApplication> weakSelf = std::static_pointer_cast<UIApplication>(const_cast<UIApplication*>(this)->shared_from_this());
    return { UIKeyCommand::make("q", UIKeyModifierControl, [weakSelf](UIKeyCommand&) {
        if (auto strong = weakSelf.lock())
            strong->terminate();
    }) };
}

UIApplication::URLOpener UIApplication::opener() const
{
    std::lock_guard lock(m_mutex);
    // The stored opener is copied under the lock and only the copy's empty members are filled, so
    // the stored value stays as set and the copy is called without the lock.
    URLOpener opener = m_opener;
    if (!opener.isAvailable)
        opener.isAvailable = [] { return DesktopHandOff::hasDisplay() && DesktopHandOff::isOnPath("xdg-open"); };
    if (!opener.open)
        opener.open = openWithDesktop;
    return opener;
}

void UIApplication::setURLOpener(URLOpener opener)
{
    std::lock_guard lock(m_mutex);
    m_opener = std::move(opener);
}

bool UIApplication::canOpenURL(const NSURL& url) const
{
    return isWebAddress(url) && opener().isAvailable();
}

void UIApplication::openURL(const NSURL& url, const Value::Dictionary&, std::function<void(bool)> completion)
{
    bool opened = false;
    if (isWebAddress(url)) {
        auto current = opener();
        // completion gets false for a non-web address, an unavailable opener or a failed open, and
        // it is called before openURL returns.
        opened = current.isAvailable() && current.open(url);
    }
    if (completion)
        completion(opened);
}
