#pragma once

#include "UIKit/Events/UIKey.h"
#include "UIKit/Events/UITouch.h"

#include "CoreGraphics/CGGeometry.h"

#include <memory>
#include <vector>

class UIEvent;
class UIKeyCommand;

// An object of the responder chain: views, view controllers, windows and the application.
// What a responder does not handle it passes to its next responder (the platform's default for
// touches, presses and wheel scrolls). Responders are shared objects: make them with
// std::make_shared (or a make()), so that the chain can hold them while it calls them.
class UIResponder : public std::enable_shared_from_this<UIResponder> {
public:
    UIResponder() = default;
    virtual ~UIResponder();
    UIResponder(const UIResponder&) = delete;
    UIResponder& operator=(const UIResponder&) = delete;

    // A view: its view controller when it is a controller's root view, else its superview.
    // A controller: its view's superview (or its presenter). A window: the application.
    virtual std::shared_ptr<UIResponder> nextResponder() const { return nullptr; }

    // Touches. `event` is the event the touches belong to; never null when the application sends.
    virtual void touchesBegan(const UITouchSet& touches, UIEvent* event);
    virtual void touchesMoved(const UITouchSet& touches, UIEvent* event);
    virtual void touchesEnded(const UITouchSet& touches, UIEvent* event);
    virtual void touchesCancelled(const UITouchSet& touches, UIEvent* event);

    // Keys that are not text (arrows, Return, Escape, Tab, ...) and every key of a responder
    // that is not a text input. They reach the first responder first.
    virtual void pressesBegan(const UIKey& key, UIEvent* event);
    virtual void pressesEnded(const UIKey& key, UIEvent* event);
    // Commands this responder handles; the chain from the first responder is searched for the
    // first command matching a key before pressesBegan is sent.
    virtual std::vector<std::shared_ptr<UIKeyCommand>> keyCommands() const { return {}; }

    // The mouse wheel or a trackpad over this responder; `delta` in points, positive x and y
    // move the content right and down (the way the fingers move it). Scroll views consume it.
    virtual void scrollWheel(CGPoint delta, UIEvent* event);

    // First responder: at most one responder at a time, which receives keys and text.
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    // True when this responder is the first responder afterwards.
    virtual bool becomeFirstResponder();
    // True when this responder is not the first responder afterwards.
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    static std::shared_ptr<UIResponder> currentFirstResponder();
};

// What a responder that edits text implements (text fields, text views): the application sends
// typed text and Backspace to a first responder that is one. Return arrives as insertText("\n").
class UIKeyInput {
public:
    virtual ~UIKeyInput() = default;
    virtual bool hasText() const = 0;
    virtual void insertText(const std::string& text) = 0;
    virtual void deleteBackward() = 0;
};

using UIResponderRef = std::shared_ptr<UIResponder>;
