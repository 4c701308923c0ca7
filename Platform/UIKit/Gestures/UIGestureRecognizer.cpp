/*
 * Runs each recogniser's state machine and settles which recognisers sharing touches may
 * recognise. The window calls handleTouches, which records touches, forwards them to the subclass
 * hooks and forgets them as they lift; the subclass moves the state with setState. Leaving
 * Possible checks shouldBegin and prevention, then parks the recognition in the arbiter's shared
 * waiting list until its failure requirements settle. enterState applies a state, fails or cancels
 * conflicting peers, cancels the views' touches, runs the actions and settles the waiting list
 * again.
 */
#include "UIKit/Gestures/UIGestureRecognizer.h"

#include "Foundation/NSThread.h"
#include "UIKit/Controls/UIControl.h"
#include "UIKit/UIView.h"

#include <algorithm>
#include <cassert>

using State = UIGestureRecognizerState;

namespace {

bool isFinal(State state) { return state == State::Ended || state == State::Cancelled || state == State::Failed; }
bool isActive(State state) { return state == State::Began || state == State::Changed; }

// Final states allow no transition; only reset brings a recogniser back to Possible. Possible
// cannot go straight to Changed or Cancelled.
bool isAllowed(State from, State to)
{
    switch (from) {
    case State::Possible: return to == State::Began || to == State::Ended || to == State::Failed;
    case State::Began:
    case State::Changed: return to == State::Changed || to == State::Ended || to == State::Cancelled;
    default: return false;
    }
}

}

// Recognisers whose recognition waits for others to fail; they are looked at whenever a
// recogniser reaches a final state or begins.
class UIGestureArbiter {
public:
    static std::vector<std::weak_ptr<UIGestureRecognizer>>& waiting()
    {
        static std::vector<std::weak_ptr<UIGestureRecognizer>> list;
        return list;
    }

    static void settleWaiting()
    {
        // Resolving one may resolve or fail others: repeat until nothing moves.
        bool moved = true;
        while (moved) {
            moved = false;
            // Iterates a copy, because resolveWaiting reaches enterState, which calls
            // settleWaiting again and changes the list.
            auto list = waiting();
            for (auto& weak : list) {
                auto recognizer = weak.lock();
                if (recognizer && recognizer->m_waitingState && recognizer->resolveWaiting())
                    moved = true;
            }
            // Drops destroyed and resolved entries; one whose requirement is still Possible stays
            // for a later pass. Example: A requires B to fail and sets Ended, so it waits; when B
            // fails, B's enterState settles the list and A enters Ended.
            std::erase_if(waiting(), [](const auto& weak) {
                auto recognizer = weak.lock();
                return !recognizer || !recognizer->m_waitingState;
            });
        }
    }
};

UIGestureRecognizer::UIGestureRecognizer(Action action)
{
    if (action)
        m_actions.push_back(std::move(action));
}

UIGestureRecognizer::~UIGestureRecognizer() = default;

void UIGestureRecognizer::addTarget(Action action)
{
    if (action)
        m_actions.push_back(std::move(action));
}

void UIGestureRecognizer::setView(const std::shared_ptr<UIView>& view)
{
    if (view.get() == m_view.lock().get())
        return;
    // Moving to another view cancels the current gesture; with a null view, cancel also releases
    // the touches.
    m_view = view;
    cancel();
}

void UIGestureRecognizer::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    if (!enabled)
        cancel();
}

void UIGestureRecognizer::cancel()
{
    auto keep = weak_from_this().lock();
    // A parked recognition is dropped and enterState is called directly, bypassing shouldBegin and
    // the waiting list. A recogniser that is Possible but saw no touches stays Possible.
    m_waitingState.reset();
    if (m_state == State::Possible && m_involved)
        enterState(State::Failed);
    else if (isActive(m_state))
        enterState(State::Cancelled);
    // Otherwise it keeps following its touches until they lift, and resetIfFinished waits for
    // that.
    if (!m_enabled || !m_view.lock()) {
        // It lets go of its touches: the dispatch no longer hands them to it.
        for (auto& touch : m_touches)
            touch->removeGestureRecognizer(this);
        m_touches = {};
    }
    resetIfFinished();
}

void UIGestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<UIGestureRecognizer>& other)
{
    if (other && other.get() != this)
        m_requiredToFail.push_back(other);
}

CGPoint UIGestureRecognizer::locationInView(const UIView* view) const
{
    // After the last touch lifts m_touches is empty, so the last touches give the location and an
    // Ended action still reads where the fingers were. Example: touches at (0, 0) and (10, 20)
    // give (5, 10).
    const UITouchSet& touches = m_touches.empty() ? m_lastTouches : m_touches;
    if (touches.empty())
        return {};
    CGPoint sum {};
    for (auto& touch : touches) {
        CGPoint point = touch->locationInView(view);
        sum = sum + point;
    }
    auto count = static_cast<CGFloat>(touches.count());
    return { sum.x / count, sum.y / count };
}

CGPoint UIGestureRecognizer::locationOfTouch(std::size_t index, const UIView* view) const
{
    const UITouchSet& touches = m_touches.empty() ? m_lastTouches : m_touches;
    if (index >= touches.count())
        return {};
    return (*(touches.begin() + static_cast<std::ptrdiff_t>(index)))->locationInView(view);
}

void UIGestureRecognizer::handleTouches(UITouchPhase phase, const UITouchSet& touches, UIEvent& event)
{
    NSThread::assertMainThread();
    auto keep = shared_from_this();
    m_currentEvent = &event;
    if (phase == UITouchPhase::Began) {
        // A fresh gesture starts the remembered touches over; a finger added while others are down
        // joins the same gesture.
        if (!m_involved || m_touches.empty())
            m_lastTouches = {};
        m_involved = true;
        for (auto& touch : touches) {
            m_touches.insert(touch);
            m_lastTouches.insert(touch);
        }
    }
    // A recogniser that is done only follows its touches until they lift.
    bool listening = m_enabled && !isFinal(m_state);
    if (listening) {
        switch (phase) {
        case UITouchPhase::Began: touchesBegan(touches, event); break;
        case UITouchPhase::Moved:
        case UITouchPhase::Stationary: touchesMoved(touches, event); break;
        case UITouchPhase::Ended: touchesEnded(touches, event); break;
        case UITouchPhase::Cancelled: touchesCancelled(touches, event); break;
        }
    }
    // Lifted touches are removed after the hooks run, so touchesEnded still finds them in
    // trackedTouches.
    if (phase == UITouchPhase::Ended || phase == UITouchPhase::Cancelled) {
        for (auto& touch : touches)
            m_touches.erase(touch.get());
    }
    m_currentEvent = nullptr;
    resetIfFinished();
}

void UIGestureRecognizer::touchesCancelled(const UITouchSet&, UIEvent&)
{
    // The waiting recognition is dropped first, so setState moves the real state: Possible to
    // Failed, Began or Changed to Cancelled.
    m_waitingState.reset();
    if (m_state == State::Possible)
        setState(State::Failed);
    else
        setState(State::Cancelled);
}

void UIGestureRecognizer::ignoreTouch(const UITouch& touch)
{
    m_touches.erase(&touch);
    // Also drops this recogniser from the touch, so the dispatch stops delivering that touch here.
    const_cast<UITouch&>(touch).removeGestureRecognizer(this);
}

void UIGestureRecognizer::reset()
{
    m_state = State::Possible;
    m_waitingState.reset();
    m_involved = false;
    // Touches hold their recognisers: letting go of them breaks the cycle.
    m_lastTouches = {};
}

void UIGestureRecognizer::resetIfFinished()
{
    // A recogniser resets only with no touch down, so a finished gesture does not start again
    // under the same fingers.
    if (!m_touches.empty())
        return;
    if (isFinal(m_state) && !m_waitingState)
        reset();
}

bool UIGestureRecognizer::shouldBegin()
{
    if (!m_enabled)
        return false;
    if (auto delegate = m_delegate.lock(); delegate && !delegate->gestureRecognizerShouldBegin(*this))
        return false;
    auto view = m_view.lock();
    if (view && !view->gestureRecognizerShouldBegin(*this))
        return false;
    // A control under the touch keeps its own gesture (a tap on a button is the button's).
    for (auto& touch : m_lastTouches) {
        // Walks from the touch's view up to, not including, the recogniser's view; for a view
        // outside it, up to the root.
        for (auto current = touch->view(); current && current != view; current = current->superview()) {
            auto control = dynamic_cast<UIControl*>(current.get());
            if (control && control->isEnabled() && control->preventsGestureRecognizer(*this))
                return false;
        }
    }
    return true;
}

std::vector<std::shared_ptr<UIGestureRecognizer>> UIGestureRecognizer::peers() const
{
    // Every other recogniser attached to any of this one's last touches, once each, in the order
    // met.
    std::vector<std::shared_ptr<UIGestureRecognizer>> result;
    for (auto& touch : m_lastTouches) {
        for (auto& recognizer : touch->gestureRecognizers()) {
            if (recognizer.get() != this && std::find(result.begin(), result.end(), recognizer) == result.end())
                result.push_back(recognizer);
        }
    }
    return result;
}

bool UIGestureRecognizer::isSimultaneousWith(UIGestureRecognizer& other)
{
    auto mine = m_delegate.lock();
    if (mine && mine->gestureRecognizerShouldRecognizeSimultaneouslyWith(*this, other))
        return true;
    auto theirs = other.m_delegate.lock();
    return theirs && theirs->gestureRecognizerShouldRecognizeSimultaneouslyWith(other, *this);
}

bool UIGestureRecognizer::isPreventedByRecognized() const
{
    auto self = const_cast<UIGestureRecognizer*>(this);
    for (auto& other : peers()) {
        // Only a peer that is Began or Changed prevents; both sides must agree and the pair must
        // not be simultaneous.
        if (!isActive(other->m_state))
            continue;
        if (!self->isSimultaneousWith(*other) && other->canPreventGestureRecognizer(*this) && canBePreventedByGestureRecognizer(*other))
            return true;
    }
    return false;
}

std::vector<std::shared_ptr<UIGestureRecognizer>> UIGestureRecognizer::failureRequirements() const
{
    std::vector<std::shared_ptr<UIGestureRecognizer>> result;
    // Explicit requirements still alive come first, then the peers either delegate names.
    for (auto& weak : m_requiredToFail) {
        if (auto other = weak.lock())
            result.push_back(other);
    }
    auto self = const_cast<UIGestureRecognizer*>(this);
    auto mine = m_delegate.lock();
    for (auto& other : peers()) {
        auto theirs = other->m_delegate.lock();
        bool required = (mine && mine->gestureRecognizerShouldRequireFailureOf(*self, *other))
            || (theirs && theirs->gestureRecognizerShouldBeRequiredToFailBy(*other, *self));
        if (required && std::find(result.begin(), result.end(), other) == result.end())
            result.push_back(other);
    }
    return result;
}

void UIGestureRecognizer::setState(State state)
{
    auto keep = shared_from_this();
    // While parked, Failed or Cancelled fail it at once and Ended replaces the remembered state;
    // Began and Changed are dropped.
    if (m_waitingState) {
        // Still waiting for others to fail: remember how far the gesture got.
        if (state == State::Failed || state == State::Cancelled) {
            m_waitingState.reset();
            enterState(State::Failed);
        } else if (state == State::Ended) {
            m_waitingState = State::Ended;
        }
        return;
    }
    if (!isAllowed(m_state, state)) {
        // In debug builds only repeating the current state passes the assertion; every other
        // refused transition stops there.
        assert(state == m_state && "gesture recogniser: transition not allowed");
        return;
    }
    if (m_state == State::Possible && state != State::Failed) {
        if (!shouldBegin() || isPreventedByRecognized()) {
            enterState(State::Failed);
            return;
        }
        // Every recognition is parked, even with no requirements; settleWaiting then resolves it
        // within this same call.
        m_waitingState = state;
        UIGestureArbiter::waiting().push_back(weak_from_this());
        UIGestureArbiter::settleWaiting();
        return;
    }
    enterState(state);
}

bool UIGestureRecognizer::resolveWaiting()
{
    auto keep = shared_from_this();
    for (auto& other : failureRequirements()) {
        // A requirement that already failed or saw no touches since its reset does not hold this
        // one back; one still Possible keeps it waiting, and any other state fails it.
        if (other->m_state == State::Failed || !other->m_involved)
            continue;
        if (other->m_state == State::Possible)
            return false;
        // The one that had to fail recognised: this gesture cannot.
        m_waitingState.reset();
        enterState(State::Failed);
        return true;
    }
    State state = *m_waitingState;
    m_waitingState.reset();
    // Something may have recognised while this one waited.
    if (isPreventedByRecognized()) {
        enterState(State::Failed);
        return true;
    }
    enterState(state);
    return true;
}

void UIGestureRecognizer::preventOthers()
{
    for (auto& other : peers()) {
        // Peers already final or allowed to recognise together are left alone, and both sides must
        // agree to the prevention.
        if (isFinal(other->m_state) || isSimultaneousWith(*other))
            continue;
        if (!canPreventGestureRecognizer(*other) || !other->canBePreventedByGestureRecognizer(*this))
            continue;
        other->m_waitingState.reset();
        if (other->m_state == State::Possible)
            other->enterState(State::Failed);
        else
            other->enterState(State::Cancelled);
    }
}

void UIGestureRecognizer::cancelTouchesInView()
{
    if (!m_cancelsTouchesInView)
        return;
    UIEvent fallback(UIEventType::Touches);
    // Outside handleTouches there is no current event, so the views get a touches event made here.
    UIEvent& event = m_currentEvent ? *m_currentEvent : fallback;
    for (auto& touch : m_touches) {
        // Each touch is cancelled at its view once; the flag also keeps the dispatch from sending
        // it there again.
        if (!touch->isDeliveredToView())
            continue;
        touch->setDeliveredToView(false);
        if (auto view = touch->view())
            view->touchesCancelled({ touch }, &event);
    }
}

void UIGestureRecognizer::enterState(State state)
{
    auto keep = shared_from_this();
    State old = m_state;
    m_state = state;
    // Prevention and touch cancellation happen only on recognising from Possible, never on
    // Changed.
    if (old == State::Possible && (state == State::Began || state == State::Ended)) {
        preventOthers();
        cancelTouchesInView();
    }
    // Every state but Failed runs the actions, Cancelled included.
    if (state != State::Failed)
        sendActions();
    // A final or Began state may release or fail a recogniser waiting on this one.
    if (isFinal(state) || state == State::Began)
        UIGestureArbiter::settleWaiting();
    resetIfFinished();
}

void UIGestureRecognizer::sendActions()
{
    // A copy: an action may add targets.
    auto actions = m_actions;
    for (auto& action : actions)
        action(*this);
}
