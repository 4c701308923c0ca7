/*
 * Drives the edit panel. setEditingView turns the view's properties into hidden control items and
 * builds one tile per action and one per item, then returns to the tile row. A tile tap either
 * runs a matching action or shows the first control with that icon type, fading the tile row out
 * and the control stack in over switchDuration seconds. Done or Cancel from a control writes the
 * final or the remembered value to the view and fades back. The edited view and the delegates are
 * held weakly, so each callback first checks that the view still exists.
 */
#include "QuillhammerComponents/EditView/EditionViewController.h"

#include "QuillhammerComponents/Extensions/UIKitExtensions/UIViewExtensions.h"
#include "QuillhammerComponents/UI/Buttons/EditPanelButtons.h"

#include "Foundation/NSThread.h"
#include "UIKit/NSLayoutConstraint.h"

#include <cassert>

namespace quillhammer {

// Tiles sit 10 points from the edges with no spacing between them and are centred on the cross
// axis.
EditionViewController::EditionViewController()
    : m_iconEditButtonsView(EditButtonsView::make({}, 10, 0, UIStackViewAlignment::Center))
{
    m_editControlsStackView->setAxis(UILayoutConstraintAxis::Vertical);
    m_editControlsStackView->setClipsToBounds(true);
    m_iconEditButtonsView->setBackgroundColor(UIColor::white());
}

void EditionViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    auto& root = view();
    m_editControlsStackView->setTranslatesAutoresizingMaskIntoConstraints(false);
    m_iconEditButtonsView->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(m_editControlsStackView);
    root->addSubview(m_iconEditButtonsView);
    // The control stack and the tile row both fill the root view; only their alphas decide which
    // one is visible.
    pinEdges(*m_editControlsStackView, *root);
    NSLayoutConstraint::activateConstraints({
        m_iconEditButtonsView->centerYAnchor().constraintEqualTo(root->centerYAnchor()),
        m_iconEditButtonsView->heightAnchor().constraintEqualTo(root->heightAnchor()),
        m_iconEditButtonsView->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
        m_iconEditButtonsView->trailingAnchor().constraintEqualTo(root->trailingAnchor()),
    });
    // The tile row keeps the controller only weakly, so this does not extend its lifetime.
    m_iconEditButtonsView->setButtonsDelegate(self<EditionViewController>());
}

void EditionViewController::setEditingView(const std::shared_ptr<UIView>& view)
{
    NSThread::assertMainThread();
    m_editingView = view;
    // Controls must be rebuilt before the tiles, since rebuildButtons makes one tile per item in
    // m_editControls.
    rebuildControls();
    // Add Text is the only action and comes first in the row, even when there is no view.
    m_editActions = { std::make_shared<AddTextViewAction>() };
    rebuildButtons();
    // Every change of view leaves the panel on the tile row with no current control.
    hideControls();
}

void EditionViewController::rebuildControls()
{
    std::vector<std::shared_ptr<EditViewControlItem>> items;
    if (auto view = editingView()) {
        // Items hold their delegate weakly, so the controller is handed over as a shared pointer
        // to the delegate interface.
        auto delegate = std::static_pointer_cast<EditViewControlItemDelegate>(self<EditionViewController>());
        for (auto& property : viewProperties(*view)) {
            // Each item starts from the view's current value, which Cancel restores until a Done
            // replaces it.
            auto value = property->getValue(*view);
            auto item = EditViewControlItem::make(std::move(property), std::move(value));
            item->setHidden(true);
            item->setDelegate(delegate);
            items.push_back(std::move(item));
        }
    }
    m_editControls = std::move(items);
    // The loop iterates over a copy because removing arranged subviews changes the stack's own
    // list. removeFromSuperview is needed as well, since removeArrangedSubview alone leaves the
    // view inside the stack.
    for (const auto& arranged : std::vector(m_editControlsStackView->arrangedSubviews())) {
        m_editControlsStackView->removeArrangedSubview(arranged.get());
        arranged->removeFromSuperview();
    }
    for (const auto& item : m_editControls)
        m_editControlsStackView->addArrangedSubview(item);
}

void EditionViewController::rebuildButtons()
{
    std::vector<std::shared_ptr<UIControl>> buttons;
    for (const auto& action : m_editActions)
        buttons.push_back(EditIconButton::make(action->iconType()));
    for (const auto& item : m_editControls)
        buttons.push_back(EditIconButton::make(item->viewProperty()->iconType()));
    m_iconEditButtonsView->setButtons(std::move(buttons));
    m_iconEditButtonsView->reload();
}

void EditionViewController::hideControls()
{
    m_currentControl.reset();
    for (const auto& item : m_editControls)
        item->setHidden(true);
    // The items are hidden at once while the stack fades out and the tile row fades in, both over
    // 0.2 seconds.
    UIView::animate(switchDuration, [this] {
        m_iconEditButtonsView->setAlpha(1);
        m_editControlsStackView->setAlpha(0);
    });
}

void EditionViewController::reloadCurrentControl()
{
    if (auto current = currentControl())
        current->reload();
}

void EditionViewController::didSelect(UIControl& button)
{
    // Only EditIconButton tiles carry a type, so any other control is ignored.
    auto* tile = dynamic_cast<EditIconButton*>(&button);
    if (!tile)
        return;
    // Actions take precedence: a tile whose type matches an action never opens a control.
    if (performAction(tile->type()))
        return;
    showControl(tile->type());
}

bool EditionViewController::performAction(EditIconType type)
{
    for (const auto& action : m_editActions) {
        if (action->iconType() == type) {
            // The action receives the controller's delegate, which is null once that delegate has
            // been destroyed.
            action->action(delegate());
            return true;
        }
    }
    return false;
}

void EditionViewController::showControl(EditIconType type)
{
    std::shared_ptr<EditViewControlItem> shown;
    for (const auto& item : m_editControls) {
        // Only the first item with the type is shown, and every other item is hidden.
        bool matches = !shown && item->viewProperty()->iconType() == type;
        if (matches)
            shown = item;
        item->setHidden(!matches);
    }
    m_currentControl = shown;
    // With no match, every item is hidden and the panel keeps its current alphas.
    if (!shown)
        return;
    UIView::animate(switchDuration, [this] {
        m_iconEditButtonsView->setAlpha(0);
        m_editControlsStackView->setAlpha(1);
    });
}

void EditionViewController::didChange(const EditViewProperty& viewProperty, ControlObservableValue& observableControl)
{
    if (auto view = editingView())
        viewProperty.setValue(*view, observableControl.value());
}

void EditionViewController::didComplete(const EditViewProperty& viewProperty, ControlObservableValue& observableControl)
{
    if (auto view = editingView())
        viewProperty.setValue(*view, observableControl.value());
    hideControls();
}

void EditionViewController::didCancel(const EditViewProperty& viewProperty, ControlObservableValue&, const ControlValue& lastValue)
{
    if (auto view = editingView())
        viewProperty.setValue(*view, lastValue);
    hideControls();
}

void EditionViewController::wantsToShow(const UIViewControllerRef& viewController)
{
    present(viewController, true);
}

}
