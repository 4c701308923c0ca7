/*
 * Connects SDL to UIKit. Starting video once sets SDL's hints, registers a private event type for
 * waking, installs clipboard hooks and makes the shared source the main run loop's source. Each
 * turn, dispatch drains SDL's queue through handle. handle finds the UIWindow for an SDL window ID
 * in a map of weak references kept by addWindow and removeWindow, converts positions to points
 * through the window's host, and passes mouse, wheel, key and text input to the application's
 * input router. An idle loop sleeps in SDL's wait, and wake ends that sleep from any thread by
 * posting the private event, at most one at a time.
 */
#include "UIKit/Application/SDLEventSource.h"

#include "Foundation/NSThread.h"
#include "UIKit/Application/UIInputRouter.h"
#include "UIKit/Application/UIWindow.h"
#include "UIKit/Application/UIWindowDisplay.h"
#include "UIKit/Application/UIWindowHost.h"
#include "UIKit/Text/UITextInput.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIPasteboard.h"

#include <SDL.h>

#include <cmath>
#include <limits>

namespace {

// Points a wheel notch scrolls.
constexpr double pointsPerNotch = 40;

std::shared_ptr<SDLEventSource>& sharedSource()
{
    // Never destroyed: the windows it holds are released after main and still reach the display.
    static auto* source = new std::shared_ptr<SDLEventSource>(std::make_shared<SDLEventSource>());
    return *source;
}

// Left and right keys both count, since KMOD_SHIFT, KMOD_CTRL, KMOD_ALT and KMOD_GUI each cover
// the pair; other SDL modifiers such as caps lock are dropped.
UIKeyModifierFlags modifiersOf(Uint16 mod)
{
    unsigned flags = UIKeyModifierNone;
    if (mod & KMOD_SHIFT)
        flags |= UIKeyModifierShift;
    if (mod & KMOD_CTRL)
        flags |= UIKeyModifierControl;
    if (mod & KMOD_ALT)
        flags |= UIKeyModifierAlternate;
    if (mod & KMOD_GUI)
        flags |= UIKeyModifierCommand;
    return static_cast<UIKeyModifierFlags>(flags);
}

// Null for keys that are neither special nor a character.
std::optional<UIKey> keyOf(const SDL_Keysym& keysym)
{
    // Modifiers are filled in first so every returned key carries them, printable ones too:
    // Shift+a arrives as input "a" with the shift flag.
    UIKey key { {}, modifiersOf(keysym.mod) };
    switch (keysym.sym) {
    case SDLK_UP: key.input = UIKeyInputUpArrow; return key;
    case SDLK_DOWN: key.input = UIKeyInputDownArrow; return key;
    case SDLK_LEFT: key.input = UIKeyInputLeftArrow; return key;
    case SDLK_RIGHT: key.input = UIKeyInputRightArrow; return key;
    case SDLK_ESCAPE: key.input = UIKeyInputEscape; return key;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: key.input = UIKeyInputReturn; return key;
    case SDLK_TAB: key.input = UIKeyInputTab; return key;
    case SDLK_BACKSPACE: key.input = UIKeyInputDelete; return key;
    case SDLK_HOME: key.input = UIKeyInputHome; return key;
    case SDLK_END: key.input = UIKeyInputEnd; return key;
    case SDLK_DELETE: key.input = UIKeyInputDeleteForward; return key;
    default: break;
    }
    // Printable keys carry their character (lower case, ASCII) as their key code.
    if (keysym.sym >= 32 && keysym.sym < 127) {
        key.input = std::string(1, static_cast<char>(keysym.sym));
        return key;
    }
    // Function keys, keypad digits and other key codes outside printable ASCII end here, and
    // handle drops their events.
    return std::nullopt;
}

}

SDLEventSource& SDLEventSource::shared() { return *sharedSource(); }

bool SDLEventSource::startVideo()
{
    NSThread::assertMainThread();
    // The lambda runs on the first call only, and its result is what every later call returns, so
    // a failed SDL_InitSubSystem is not retried.
    static bool started = [] {
        // The program keeps running when SDL's window closes: closing is ours to handle.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        // Set before SDL_InitSubSystem so they are in place when video starts; with click-through,
        // a click that brings a window to the front is also delivered as a click.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // We draw with Cairo into the window's own pixels: an accelerated framebuffer would only add a
        // texture upload per frame, and SDL remakes the window to give it one.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return false;
        auto& source = shared();
        // The private type that wake posts; SDL_RegisterEvents returns (Uint32)-1 when no type is
        // left, which wake checks for.
        source.m_wakeEventType = SDL_RegisterEvents(1);
        UIPasteboard::setSystemClipboard(UIPasteboard::SystemClipboard {
            []() -> std::optional<std::string> {
                // SDL_GetClipboardText returns an allocated string that must be released with
                // SDL_free; the copy is taken before it is freed.
                if (!SDL_HasClipboardText())
                    return std::nullopt;
                char* text = SDL_GetClipboardText();
                std::string copied = text ? text : "";
                SDL_free(text);
                return copied;
            },
            [](const std::string& text) { SDL_SetClipboardText(text.c_str()); },
        });
        NSRunLoop::main()->setSource(sharedSource());
        return true;
    }();
    return started;
}

void SDLEventSource::addWindow(std::uint32_t windowID, UIWindow& window)
{
    // Stored as a weak reference, so the map never keeps a window alive and windowForID yields
    // null once the window is gone; a second window with the same ID replaces the first.
    m_windows[windowID] = std::static_pointer_cast<UIWindow>(window.shared_from_this());
}

void SDLEventSource::removeWindow(std::uint32_t windowID) { m_windows.erase(windowID); }

std::shared_ptr<UIWindow> SDLEventSource::windowForID(std::uint32_t windowID) const
{
    auto found = m_windows.find(windowID);
    return found == m_windows.end() ? nullptr : found->second.lock();
}

bool SDLEventSource::dispatch()
{
    NSThread::assertMainThread();
    bool handled = false;
    SDL_Event event;
    // Drains everything queued rather than one event, so a turn leaves no input waiting; the
    // result tells the run loop whether anything happened.
    while (SDL_PollEvent(&event)) {
        handle(event);
        handled = true;
    }
    return handled;
}

void SDLEventSource::wait(double seconds)
{
    // An infinite timeout blocks until any event arrives, a wake event included.
    if (std::isinf(seconds)) {
        SDL_WaitEvent(nullptr);
        return;
    }
    // Rounded up and kept at least 1 ms so a short positive wait never becomes a zero timeout:
    // 0.0004 s becomes 1 ms and 0.0125 s becomes 13 ms; the upper clamp keeps huge finite waits
    // inside int.
    double milliseconds = std::ceil(seconds * 1000);
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::clamp(milliseconds, 1.0, double(std::numeric_limits<int>::max()))));
}

void SDLEventSource::wake()
{
    // Does nothing when video never started (type 0) or registering failed. exchange(true) makes
    // concurrent wakes coalesce: only the caller that finds the flag clear posts, so at most one
    // wake event sits in the queue.
    if (m_wakeEventType == 0 || m_wakeEventType == std::uint32_t(-1) || m_wakePending.exchange(true))
        return;
    SDL_Event event {};
    event.type = m_wakeEventType;
    // SDL_PushEvent returns 1 on success; otherwise the flag is cleared again so a later wake can
    // try again.
    if (SDL_PushEvent(&event) != 1)
        m_wakePending = false;
}

void SDLEventSource::handle(const SDL_Event& event)
{
    auto application = UIApplication::sharedApplication();
    auto& router = application->inputRouter();
    // A wake event carries no input; clearing the flag lets the next wake post again.
    if (event.type == m_wakeEventType) {
        m_wakePending = false;
        return;
    }
    // Windows without a desktop host are skipped; the host converts SDL's window units into the
    // window's points.
    auto at = [&](std::uint32_t windowID, double x, double y) -> std::pair<std::shared_ptr<UIWindow>, CGPoint> {
        auto window = windowForID(windowID);
        if (!window || !window->host())
            return { nullptr, {} };
        return { window, window->host()->pointFromUnits(x, y) };
    };
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // Only the left button acts as the finger, and mouse events SDL made from touches (which
        // equals SDL_TOUCH_MOUSEID) are ignored.
        if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID)
            return;
        auto [window, point] = at(event.button.windowID, event.button.x, event.button.y);
        if (!window)
            return;
        if (event.type == SDL_MOUSEBUTTONDOWN)
            router.pointerDown(*window, point);
        else
            router.pointerUp(*window, point);
        return;
    }
    case SDL_MOUSEMOTION: {
        // Motion matters only while the left button is held, so hovering produces no touch.
        if (!(event.motion.state & SDL_BUTTON_LMASK) || event.motion.which == SDL_TOUCH_MOUSEID)
            return;
        auto [window, point] = at(event.motion.windowID, event.motion.x, event.motion.y);
        if (window)
            router.pointerMove(*window, point);
        return;
    }
    case SDL_MOUSEWHEEL: {
        auto [window, point] = at(event.wheel.windowID, event.wheel.mouseX, event.wheel.mouseY);
        if (!window)
            return;
        // Flipped events carry inverted values, and multiplying by -1 restores the wheel's own
        // direction. Example: one notch up in the normal direction gives delta (0, 40); one notch
        // right gives (-40, 0).
        double flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        // Wheel up shows what is above: the content moves down. Wheel right moves it left.
        CGPoint delta { -event.wheel.preciseX * flip * pointsPerNotch, event.wheel.preciseY * flip * pointsPerNotch };
        router.wheel(*window, point, delta);
        return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        auto key = keyOf(event.key.keysym);
        if (!key)
            return;
        if (event.type == SDL_KEYDOWN)
            router.keyDown(*key);
        else
            router.keyUp(*key);
        return;
    }
    case SDL_TEXTINPUT:
        router.text(event.text.text);
        return;
    case SDL_TEXTEDITING:
        router.markedText(event.edit.text);
        return;
    case SDL_WINDOWEVENT: {
        auto window = windowForID(event.window.windowID);
        if (!window)
            return;
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            // The touch is cancelled before the window closes, so views get touchesCancelled while
            // the window still has its host.
            router.pointerCancel();
            window->close();
            return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            router.pointerCancel();
            return;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            window->makeKeyWindow();
            return;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            UIWindowDisplay::shared().setNeedsFrame();
            return;
        default: return;
        }
    }
    case SDL_QUIT:
        application->terminate();
        return;
    default: return;
    }
}
