/*
 * Test driver that builds the SDL events a desktop window would receive and hands them straight to
 * SDLEventSource::handle, outside SDL's queue, so they take the same route as real input.
 * Positions go from the window's points to the host's units. When the window has no host, deliver
 * calls the input router directly instead. After each action the main run loop is turned once, and
 * wait first advances an installed ManualClock, so timers that became due run before the next
 * step.
 */
#include "UIKit/Application/UIEventSynthesizer.h"

#include "Foundation/Clock.h"
#include "Foundation/NSRunLoop.h"
#include "UIKit/Application/SDLEventSource.h"
#include "UIKit/Application/UIInputRouter.h"
#include "UIKit/Application/UIWindow.h"
#include "UIKit/Application/UIWindowHost.h"
#include "UIKit/UIApplication.h"

#include <SDL.h>

#include <cmath>
#include <cstring>

namespace {

// Each flag becomes the left-side SDL modifier; modifiersOf in the event source reads either side
// back, so the flags survive the round trip.
Uint16 sdlModifiers(UIKeyModifierFlags flags)
{
    Uint16 mod = KMOD_NONE;
    if (flags & UIKeyModifierShift)
        mod |= KMOD_LSHIFT;
    if (flags & UIKeyModifierControl)
        mod |= KMOD_LCTRL;
    if (flags & UIKeyModifierAlternate)
        mod |= KMOD_LALT;
    if (flags & UIKeyModifierCommand)
        mod |= KMOD_LGUI;
    return mod;
}

// Reverses the event source's keyOf for the keys listed. Other single characters use their byte as
// the SDL key code, and anything else becomes SDLK_UNKNOWN, which keyOf drops.
SDL_Keycode sdlKeycode(const std::string& input)
{
    if (input == UIKeyInputUpArrow)
        return SDLK_UP;
    if (input == UIKeyInputDownArrow)
        return SDLK_DOWN;
    if (input == UIKeyInputLeftArrow)
        return SDLK_LEFT;
    if (input == UIKeyInputRightArrow)
        return SDLK_RIGHT;
    if (input == UIKeyInputEscape)
        return SDLK_ESCAPE;
    if (input == UIKeyInputReturn)
        return SDLK_RETURN;
    if (input == UIKeyInputTab)
        return SDLK_TAB;
    if (input == UIKeyInputDelete)
        return SDLK_BACKSPACE;
    if (input.size() == 1)
        return static_cast<unsigned char>(input[0]);
    return SDLK_UNKNOWN;
}

// Hands the window's event source the event SDL would deliver to the window's desktop window; a
// window without one (no video driver) takes `direct`, the input router's step, instead.
template<typename MakeEvent, typename Direct>
void deliver(UIWindow& window, MakeEvent makeEvent, Direct direct)
{
    if (auto* host = window.host()) {
        SDLEventSource::shared().handle(makeEvent(*host));
        return;
    }
    direct();
}

// A position in the window's points, in the desktop window's units.
void placeAt(const UIWindowHost& host, CGPoint point, Sint32& x, Sint32& y)
{
    CGPoint units = host.unitsFromPoint(point);
    // Rounded to the nearest whole unit because SDL mouse events carry integers: with units twice
    // the points, (10.3, 4.2) becomes (21, 8).
    x = static_cast<Sint32>(std::lround(units.x));
    y = static_cast<Sint32>(std::lround(units.y));
}

SDL_Event keyEvent(bool down, const UIKey& key, const UIWindowHost* host)
{
    SDL_Event event {};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = sdlKeycode(key.input);
    event.key.keysym.mod = sdlModifiers(key.modifierFlags);
    if (host)
        event.key.windowID = host->windowID();
    return event;
}

SDL_Event windowEvent(const UIWindowHost& host, SDL_WindowEventID kind)
{
    SDL_Event event {};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = host.windowID();
    event.window.event = kind;
    return event;
}

}

UIEventSynthesizer::UIEventSynthesizer(std::shared_ptr<UIWindow> window)
    : m_window(std::move(window))
{
    // Making the window key and visible opens its desktop window when a video driver runs, and
    // deliver needs that window to take the SDL path.
    if (m_window && (!m_window->isVisible() || !m_window->isKeyWindow()))
        m_window->makeKeyAndVisible();
}

void UIEventSynthesizer::turn() { NSRunLoop::main()->runOnce(); }

void UIEventSynthesizer::wait(double seconds)
{
    // Only a ManualClock is moved, and only for positive seconds; with any other clock the call
    // just turns the loop.
    if (auto clock = std::dynamic_pointer_cast<ManualClock>(Clock::current()); clock && seconds > 0)
        clock->advance(seconds);
    turn();
}

void UIEventSynthesizer::mouseButton(bool down, CGPoint point)
{
    auto& router = UIApplication::sharedApplication()->inputRouter();
    deliver(*m_window, [&](const UIWindowHost& host) {
        SDL_Event event {};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = host.windowID();
        // The event's which stays 0, never SDL_TOUCH_MOUSEID, so handle does not discard the click
        // as one made from a touch.
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        placeAt(host, point, event.button.x, event.button.y);
        return event;
    }, [&] { down ? router.pointerDown(*m_window, point) : router.pointerUp(*m_window, point); });
}

void UIEventSynthesizer::touchDown(CGPoint point)
{
    mouseButton(true, point);
    turn();
}

void UIEventSynthesizer::touchMove(CGPoint point)
{
    deliver(*m_window, [&](const UIWindowHost& host) {
        SDL_Event event {};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = host.windowID();
        event.motion.state = SDL_BUTTON_LMASK;
        placeAt(host, point, event.motion.x, event.motion.y);
        return event;
    }, [&] { UIApplication::sharedApplication()->inputRouter().pointerMove(*m_window, point); });
    turn();
}

void UIEventSynthesizer::touchUp(CGPoint point)
{
    mouseButton(false, point);
    turn();
}

void UIEventSynthesizer::tap(CGPoint point)
{
    // Both button events are handled before the loop turns, so no timer can run between press and
    // release.
    mouseButton(true, point);
    mouseButton(false, point);
    turn();
}

void UIEventSynthesizer::drag(const std::vector<CGPoint>& path, double duration)
{
    if (path.empty())
        return;
    touchDown(path.front());
    // The duration is split over the moves, not the points: five points over 0.25 s give four
    // waits of 0.0625 s. A single point gives a press and release in place, with no moves.
    double step = path.size() > 1 ? duration / static_cast<double>(path.size() - 1) : 0;
    for (std::size_t index = 1; index < path.size(); ++index) {
        wait(step);
        touchMove(path[index]);
    }
    // The touch is already at the last point, so pointerUp adds no extra move before the end.
    touchUp(path.back());
}

void UIEventSynthesizer::scrollWheel(CGPoint point, CGPoint notches)
{
    // The direct path uses the same 40 points per notch and the same signs as handle, so both
    // paths scroll alike.
    deliver(*m_window, [&](const UIWindowHost& host) {
        SDL_Event event {};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.windowID = host.windowID();
        // handle reads only the precise fields; the integer fields drop any fraction of a notch.
        event.wheel.x = static_cast<Sint32>(notches.x);
        event.wheel.y = static_cast<Sint32>(notches.y);
        event.wheel.preciseX = static_cast<float>(notches.x);
        event.wheel.preciseY = static_cast<float>(notches.y);
        event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        placeAt(host, point, event.wheel.mouseX, event.wheel.mouseY);
        return event;
    }, [&] { UIApplication::sharedApplication()->inputRouter().wheel(*m_window, point, { -notches.x * 40, notches.y * 40 }); });
    turn();
}

void UIEventSynthesizer::keyDown(const UIKey& key)
{
    // Key events go to handle even without a host, because key handling needs no window.
    SDLEventSource::shared().handle(keyEvent(true, key, m_window->host()));
    turn();
}

void UIEventSynthesizer::keyUp(const UIKey& key)
{
    SDLEventSource::shared().handle(keyEvent(false, key, m_window->host()));
    turn();
}

void UIEventSynthesizer::pressKey(const UIKey& key)
{
    keyDown(key);
    keyUp(key);
}

void UIEventSynthesizer::typeText(const std::string& text)
{
    SDL_Event event {};
    event.type = SDL_TEXTINPUT;
    if (auto host = m_window->host())
        event.text.windowID = host->windowID();
    // SDL hands text over in pieces that fit its buffer, never splitting a character.
    std::size_t start = 0;
    while (start < text.size()) {
        // The last byte of the buffer is left for the terminating zero.
        std::size_t length = std::min(text.size() - start, sizeof(event.text.text) - 1);
        // Backs off while the byte just past the piece is a UTF-8 continuation byte (10xxxxxx), so
        // a multi-byte character moves whole into the next piece. Example with SDL2's 32-byte
        // buffer (31 bytes of text): a three-byte character in bytes 30 to 32 makes the first
        // piece 30 bytes.
        while (length > 0 && start + length < text.size() && (static_cast<unsigned char>(text[start + length]) & 0xC0) == 0x80)
            --length;
        // Cleared for each piece so a shorter piece carries no bytes of the one before.
        std::memset(event.text.text, 0, sizeof(event.text.text));
        std::memcpy(event.text.text, text.data() + start, length);
        SDLEventSource::shared().handle(event);
        start += length;
    }
    turn();
}

void UIEventSynthesizer::closeWindow()
{
    // Without a host the window is closed directly; this path sends no touch cancel, while
    // handle's close does.
    deliver(*m_window, [](const UIWindowHost& host) { return windowEvent(host, SDL_WINDOWEVENT_CLOSE); },
        [&] { m_window->close(); });
    turn();
}

void UIEventSynthesizer::loseFocus()
{
    // Losing focus only cancels the active touch; which window is key stays as it was.
    deliver(*m_window, [](const UIWindowHost& host) { return windowEvent(host, SDL_WINDOWEVENT_FOCUS_LOST); },
        [] { UIApplication::sharedApplication()->inputRouter().pointerCancel(); });
    turn();
}
