#pragma once

#include "QuillhammerComponents/EditView/EditIconType.h"

#include <memory>

namespace quillhammer {

// What the host of an edition panel hears.
class EditionViewControllerDelegate {
public:
    virtual ~EditionViewControllerDelegate() = default;
    virtual void editionViewControllerDidAddText() = 0;
};

// A tile of the panel that does something instead of opening a control.
class EditAction {
public:
    virtual ~EditAction() = default;
    virtual EditIconType iconType() const = 0;
    virtual void action(const std::shared_ptr<EditionViewControllerDelegate>& delegate) = 0;
};

// Asks the host for a new text.
class AddTextViewAction : public EditAction {
public:
    EditIconType iconType() const override { return EditIconType::EditAddText; }
    void action(const std::shared_ptr<EditionViewControllerDelegate>& delegate) override
    {
        if (delegate)
            delegate->editionViewControllerDidAddText();
    }
};

}
