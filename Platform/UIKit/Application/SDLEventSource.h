#pragma once

#include "Foundation/NSRunLoop.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>

union SDL_Event;
class UIWindow;

// SDL's event queue as a source of the main run loop: each turn hands SDL's events to the
// input router and the windows; an idle loop sleeps in SDL's wait, which a post from any thread
// ends. Internal to UIKit (SDL stays out of public headers).
class SDLEventSource final : public NSRunLoopSource {
public:
    static SDLEventSource& shared();
    // Starts SDL's video once and installs the source in the main run loop; false when no video
    // driver can start (no display and no dummy driver).
    static bool startVideo();

    void addWindow(std::uint32_t windowID, UIWindow& window);
    void removeWindow(std::uint32_t windowID);
    std::shared_ptr<UIWindow> windowForID(std::uint32_t windowID) const;

    bool dispatch() override;
    void wait(double seconds) override;
    void wake() override;

    // One event, as SDL reported it: where the window system's input enters UIKit.
    void handle(const SDL_Event& event);

private:
    std::map<std::uint32_t, std::weak_ptr<UIWindow>> m_windows;
    std::atomic<bool> m_wakePending { false };
    std::uint32_t m_wakeEventType { 0 };
};
