#pragma once

#include "QuillhammerComponents/EditView/EditAction.h"
#include "QuillhammerComponents/EditView/EditButtonsView.h"
#include "QuillhammerComponents/EditView/EditViewControlItem.h"

#include "UIKit/ViewControllers/UIViewController.h"

namespace quillhammer {

// A bottom panel that styles one view: a row of tiles (Add Text, then one per property of the
// view); a tile swaps the row for that property's control with Cancel and Done. Changes reach the
// view at once; Cancel restores the value the control remembers. Main thread only.
class EditionViewController : public UIViewController, public EditButtonsViewDelegate, public EditViewControlItemDelegate {
public:
    static std::shared_ptr<EditionViewController> make() { return std::make_shared<EditionViewController>(); }
    EditionViewController();

    std::shared_ptr<UIView> editingView() const { return m_editingView.lock(); }
    // Rebuilds the tiles and controls for `view` (none: only Add Text).
    void setEditingView(const std::shared_ptr<UIView>& view);
    std::shared_ptr<EditionViewControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<EditionViewControllerDelegate>& delegate) { m_delegate = delegate; }

    std::shared_ptr<EditViewControlItem> currentControl() const { return m_currentControl.lock(); }
    const std::vector<std::shared_ptr<EditViewControlItem>>& editControls() const { return m_editControls; }
    const std::vector<std::shared_ptr<EditAction>>& editActions() const { return m_editActions; }
    const std::shared_ptr<UIStackView>& editControlsStackView() const { return m_editControlsStackView; }
    const std::shared_ptr<EditButtonsView>& iconEditButtonsView() const { return m_iconEditButtonsView; }

    void viewDidLoad() override;
    void reloadCurrentControl();

    void didSelect(UIControl& button) override;
    void didCancel(const EditViewProperty& viewProperty, ControlObservableValue& observableControl, const ControlValue& lastValue) override;
    void didChange(const EditViewProperty& viewProperty, ControlObservableValue& observableControl) override;
    void didComplete(const EditViewProperty& viewProperty, ControlObservableValue& observableControl) override;
    void wantsToShow(const UIViewControllerRef& viewController) override;

    static constexpr double switchDuration = 0.2;

private:
    void rebuildControls();
    void rebuildButtons();
    void hideControls();
    void showControl(EditIconType type);
    bool performAction(EditIconType type);

    std::weak_ptr<UIView> m_editingView;
    std::weak_ptr<EditionViewControllerDelegate> m_delegate;
    std::weak_ptr<EditViewControlItem> m_currentControl;
    std::vector<std::shared_ptr<EditViewControlItem>> m_editControls;
    std::vector<std::shared_ptr<EditAction>> m_editActions;
    std::shared_ptr<UIStackView> m_editControlsStackView { UIStackView::make() };
    std::shared_ptr<EditButtonsView> m_iconEditButtonsView;
};

}
