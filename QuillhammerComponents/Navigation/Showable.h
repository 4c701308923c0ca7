#pragma once

#include "UIKit/ViewControllers/UIViewController.h"

#include <functional>
#include <memory>

namespace quillhammer {

class Navigation;

// Anything that can hand over the view controller that represents it on screen.
class Showable {
public:
    virtual ~Showable() = default;
    virtual UIViewControllerRef showableViewController() const = 0;
};

// A plain view controller, shown as itself.
class ShowableViewController final : public Showable {
public:
    explicit ShowableViewController(UIViewControllerRef controller) : m_controller(std::move(controller)) { }
    UIViewControllerRef showableViewController() const override { return m_controller; }

private:
    UIViewControllerRef m_controller;
};

// The navigation operations, so that hosts can depend on them rather than on `Navigation`.
class NavigationType : public Showable {
public:
    virtual bool isEmpty() const = 0;
    virtual void present(const Showable& showable, bool animated, std::function<void()> onDismiss = {}) = 0;
    virtual void push(const Showable& showable, bool animated, std::function<void()> onPop = {}) = 0;
    virtual void dismiss(bool animated, std::function<void()> completion = {}) = 0;
    virtual void pop(const Showable& showable, bool animated) = 0;

    void present(UIViewControllerRef controller, bool animated, std::function<void()> onDismiss = {})
    {
        present(ShowableViewController(std::move(controller)), animated, std::move(onDismiss));
    }
    void push(UIViewControllerRef controller, bool animated, std::function<void()> onPop = {})
    {
        push(ShowableViewController(std::move(controller)), animated, std::move(onPop));
    }
    void pop(UIViewControllerRef controller, bool animated) { pop(ShowableViewController(std::move(controller)), animated); }
};

// A coordinator is shown by showing its navigation's controller.
class CoordinatorType : public Showable {
public:
    virtual std::shared_ptr<Navigation> navigation() const = 0;
    UIViewControllerRef showableViewController() const override;
};

}
