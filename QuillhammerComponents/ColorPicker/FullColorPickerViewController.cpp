/*
 * Builds the full colour wheel screen. The constructor styles the stack view and the two labels,
 * which exist before the view loads. `viewDidLoad` creates the wheel, hides its extra parts,
 * stacks title, wheel and hex label, and adds Cancel and Done buttons. While the wheel is dragged,
 * `colorPickerColorDidChanged` keeps the hex label current. Done hands the wheel's current colour
 * to the closure, then both buttons dismiss the enclosing navigation controller.
 */
#include "QuillhammerComponents/ColorPicker/FullColorPickerViewController.h"

#include "QuillhammerComponents/ColorPicker/ColorPalette.h"
#include "QuillhammerComponents/Extensions/UIKitExtensions/UIColorUtilities.h"
#include "QuillhammerComponents/Utils/Localize.h"

#include "UIKit/Navigation/UIBarButtonItem.h"
#include "UIKit/Navigation/UINavigationController.h"
#include "UIKit/UIFont.h"

#include <numbers>

namespace quillhammer {

FullColorPickerViewController::FullColorPickerViewController()
{
    m_stackView->setAxis(UILayoutConstraintAxis::Vertical);
    m_stackView->setAlignment(UIStackViewAlignment::Center);

    m_titleLabel->setText(localize("Drag your wheel to select your color"));
    m_titleLabel->setTextAlignment(NSTextAlignment::Center);
    m_titleLabel->setFont(UIFont::systemFontOfSize(18));
    m_titleLabel->setTextColor(UIColor::white());

    m_hexLabel->setBackgroundColor(UIColor::black());
    m_hexLabel->setTextColor(UIColor::white());
    m_hexLabel->setFont(UIFont::boldSystemFontOfSize(14));
    m_hexLabel->setTextAlignment(NSTextAlignment::Center);
}

void FullColorPickerViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    // The bar button closures hold the controller weakly. A tap after the controller is gone does
    // nothing.
    std::weak_ptr<FullColorPickerViewController> weakSelf = self<FullColorPickerViewController>();
    navigationItem()->setLeftBarButtonItem(UIBarButtonItem::make("Cancel", UIBarButtonItemStyle::plain, [weakSelf](UIBarButtonItem&) {
        if (auto strong = weakSelf.lock())
            strong->didTapCancel();
    }));
    auto done = UIBarButtonItem::make(UIBarButtonSystemItem::done, [weakSelf](UIBarButtonItem&) {
        if (auto strong = weakSelf.lock())
            strong->didTapDone();
    });
    done->setTitle("Done");
    navigationItem()->setRightBarButtonItem(done);

    const auto& root = view();
    root->setBackgroundColor(ColorPalette::Dark());

    // A first frame centred in the root's bounds at load time. For example, bounds of 375×667 give
    // an origin of (37.5, 183.5) and a 300×300 square. Once autoresizing is turned off below, the
    // constraints place the wheel instead.
    CGPoint middle = root->bounds().center();
    m_colorPicker = ChromaColorPicker::make({ middle.x - wheelSide / 2, middle.y - wheelSide / 2, wheelSide, wheelSide });
    m_colorPicker->setDelegate(self<FullColorPickerViewController>());
    m_colorPicker->setPadding(10);
    m_colorPicker->setStroke(10);
    m_colorPicker->setCurrentAngle(float(std::numbers::pi));
    m_colorPicker->setSupportsShadesOfGray(false);
    m_colorPicker->handleLine()->setHidden(true);
    m_colorPicker->hexLabel()->setHidden(true);
    m_colorPicker->addButton()->setHidden(true);
    m_colorPicker->shadeSlider()->setHidden(true);

    m_stackView->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(m_stackView);
    // Top to bottom: title, wheel, hexadecimal label.
    for (const auto& view : std::vector<UIViewRef> { m_titleLabel, m_colorPicker, m_hexLabel })
        m_stackView->addArrangedSubview(view);

    m_colorPicker->setTranslatesAutoresizingMaskIntoConstraints(false);
    m_hexLabel->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The stack sits 32 points in from each side, is centred vertically and is 400 points tall.
    // The wheel is a fixed square of `wheelSide` centred in it, and the label is 100 by 50.
    NSLayoutConstraint::activateConstraints({
        m_stackView->leadingAnchor().constraintEqualTo(root->leadingAnchor(), 32),
        m_stackView->trailingAnchor().constraintEqualTo(root->trailingAnchor(), -32),
        m_stackView->centerYAnchor().constraintEqualTo(root->centerYAnchor()),
        m_stackView->heightAnchor().constraintEqualToConstant(400),
        m_colorPicker->widthAnchor().constraintEqualToConstant(wheelSide),
        m_colorPicker->heightAnchor().constraintEqualToConstant(wheelSide),
        m_colorPicker->centerXAnchor().constraintEqualTo(m_stackView->centerXAnchor()),
        m_hexLabel->heightAnchor().constraintEqualToConstant(50),
        m_hexLabel->widthAnchor().constraintEqualToConstant(100),
    });
    // Copies the wheel's own hidden label, so a code shows before the first drag.
    m_hexLabel->setText(m_colorPicker->hexLabel()->text());
}

void FullColorPickerViewController::viewDidLayoutSubviews()
{
    UIViewController::viewDidLayoutSubviews();
    // The wheel is null until `viewDidLoad`. After each layout pass it lays itself out again for
    // the size the constraints gave it.
    if (m_colorPicker)
        m_colorPicker->layout();
}

void FullColorPickerViewController::colorPickerColorDidChanged(ChromaColorPicker&, const UIColorRef& color)
{
    m_hexLabel->setText("#" + hexCode(*color));
}

void FullColorPickerViewController::dismissNavigation()
{
    // Dismisses only when the parent is a navigation controller. Shown any other way, Cancel and
    // Done dismiss nothing.
    if (auto* navigation = dynamic_cast<UINavigationController*>(parentViewController()))
        navigation->dismiss(true);
}

void FullColorPickerViewController::didTapCancel() { dismissNavigation(); }

void FullColorPickerViewController::didTapDone()
{
    // The closure runs before dismissal. It receives the wheel's colour at the moment Done is
    // tapped, and is skipped when unset or before the wheel exists.
    if (didChooseColorClosure && m_colorPicker)
        didChooseColorClosure(m_colorPicker->currentColor());
    dismissNavigation();
}

}
