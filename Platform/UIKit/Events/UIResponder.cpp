/*
 * Gives every responder the platform default of passing touches, presses and wheel scrolls one
 * step along nextResponder, which ends silently where nextResponder is null. It also keeps the
 * single first responder as a weak pointer used on the main thread, so being first responder keeps
 * nothing alive, and becomeFirstResponder makes the current one resign before taking its place.
 */
#include "UIKit/Events/UIResponder.h"

#include "Foundation/NSThread.h"


namespace {

// The first responder belongs to the main thread, like every responder.
std::weak_ptr<UIResponder>& firstResponder()
{
    // Weak: once the first responder is destroyed, lock() yields null and no responder is first.
    static std::weak_ptr<UIResponder> responder;
    return responder;
}

}

UIResponder::~UIResponder() = default;

void UIResponder::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    if (auto next = nextResponder())
        next->touchesBegan(touches, event);
}

void UIResponder::touchesMoved(const UITouchSet& touches, UIEvent* event)
{
    if (auto next = nextResponder())
        next->touchesMoved(touches, event);
}

void UIResponder::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    if (auto next = nextResponder())
        next->touchesEnded(touches, event);
}

void UIResponder::touchesCancelled(const UITouchSet& touches, UIEvent* event)
{
    if (auto next = nextResponder())
        next->touchesCancelled(touches, event);
}

void UIResponder::pressesBegan(const UIKey& key, UIEvent* event)
{
    if (auto next = nextResponder())
        next->pressesBegan(key, event);
}

void UIResponder::pressesEnded(const UIKey& key, UIEvent* event)
{
    if (auto next = nextResponder())
        next->pressesEnded(key, event);
}

void UIResponder::scrollWheel(CGPoint delta, UIEvent* event)
{
    if (auto next = nextResponder())
        next->scrollWheel(delta, event);
}

bool UIResponder::isFirstResponder() const
{
    NSThread::assertMainThread();
    // Compares addresses, so it is false for every responder while none is first.
    return firstResponder().lock().get() == this;
}

std::shared_ptr<UIResponder> UIResponder::currentFirstResponder()
{
    NSThread::assertMainThread();
    return firstResponder().lock();
}

bool UIResponder::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    auto self = weak_from_this();
    // Not a shared object: nothing could hold it as first responder safely.
    if (self.expired())
        return false;
    // Resigning comes before the assignment: the other way round, the old responder would no
    // longer be first, and its resign would return true without asking canResignFirstResponder. If
    // it refuses, both stay as they were.
    if (auto current = currentFirstResponder(); current && !current->resignFirstResponder())
        return false;
    firstResponder() = self;
    return true;
}

bool UIResponder::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    if (!canResignFirstResponder())
        return false;
    firstResponder().reset();
    return true;
}
