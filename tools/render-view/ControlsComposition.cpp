/*
 * Builds one fixed 390 by 520 view showing buttons and sliders. Four rows put a system button and
 * a custom button into the normal, highlighted, selected and disabled states, and both share one
 * drawn star image. Sliders follow at values 0, 0.35 and 1, plus one tinted slider. A running y
 * coordinate stacks every caption, row and slider down the view.
 */
#include "ControlsComposition.h"

#include "UIKit/Controls/UIButton.h"
#include "UIKit/Controls/UISlider.h"
#include "UIKit/UIBezierPath.h"
#include "UIKit/UIGraphics.h"
#include "UIKit/UILabel.h"

#include <cmath>

namespace {

// A star drawn in code, opaque orange: a template in a system button, itself in a custom one.
UIImageRef star()
{
    // The context is 22 by 22 points at scale 2, so 44 by 44 pixels, and false keeps the
    // background transparent around the star.
    UIGraphicsBeginImageContextWithOptions({ 22, 22 }, false, 2);
    auto path = UIBezierPath::make();
    // Ten points alternate between the outer radius 11 and the inner radius 4.5 around the centre
    // (11, 11), stepping 36 degrees clockwise from straight up. Point 0 is (11, 0) and point 1 is
    // at about (13.6, 7.4).
    for (int point = 0; point < 10; ++point) {
        double radius = point % 2 ? 4.5 : 11;
        double angle = -M_PI / 2 + point * M_PI / 5;
        CGPoint p { 11 + radius * std::cos(angle), 11 + radius * std::sin(angle) };
        point == 0 ? path->moveTo(p) : path->addLineTo(p);
    }
    path->close();
    UIColor::orange()->setFill();
    path->fill();
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

std::shared_ptr<UILabel> caption(const std::string& text, CGRect frame)
{
    auto label = UILabel::make(frame);
    label->setText(text);
    label->setTextColor(UIColor::darkGray());
    return label;
}

}

std::shared_ptr<UIView> makeControlsComposition()
{
    auto root = UIView::make({ 0, 0, 390, 520 });
    root->setBackgroundColor(UIColor::white());
    auto image = star();
    struct Row {
        const char* name;
        bool highlighted, selected, enabled;
    };
    const Row rows[] = {
        { "normal", false, false, true },
        { "highlighted", true, false, true },
        { "selected", false, true, true },
        { "disabled", false, false, false },
    };
    CGFloat y = 16;
    root->addSubview(caption("system", { 130, y, 110, 20 }));
    root->addSubview(caption("custom", { 260, y, 110, 20 }));
    y += 28;
    for (const auto& row : rows) {
        // The caption starts 10 points below the row top, which centres its 24-point height on the
        // 44-point buttons.
        root->addSubview(caption(row.name, { 16, y + 10, 110, 24 }));
        auto system = UIButton::make(UIButtonType::System);
        system->setFrame({ 120, y, 120, 44 });
        system->setTitle("Share", UIControlStateNormal);
        system->setTitle("Shared", UIControlStateSelected);
        system->setImage(image, UIControlStateNormal);
        system->setTitleEdgeInsets({ 0, 6, 0, 0 });
        auto custom = UIButton::make(UIButtonType::Custom);
        custom->setFrame({ 250, y, 124, 44 });
        custom->setBackgroundColor(UIColor::make(0.16, 0.18, 0.24, 1));
        custom->layer()->setCornerRadius(10);
        custom->setTitle("Import", UIControlStateNormal);
        custom->setTitleColor(UIColor::make(1, 0.85, 0.3, 1), UIControlStateSelected);
        custom->setImage(image, UIControlStateNormal);
        custom->setContentEdgeInsets({ 0, 8, 0, 8 });
        // The same three state flags go to both buttons, so each row compares the two button types
        // in one state.
        for (auto& button : { system, custom }) {
            button->setEnabled(row.enabled);
            button->setSelected(row.selected);
            button->setHighlighted(row.highlighted);
            root->addSubview(button);
        }
        y += 60;
    }
    // After the header and four rows of 60 points, y is 284 here. The sliders then start at 320,
    // 360 and 400, and the tinted one lands at 440, ending at 471 inside the 520-point height.
    y += 8;
    root->addSubview(caption("sliders", { 16, y, 200, 20 }));
    y += 28;
    const float values[] = { 0, 0.35f, 1 };
    for (float value : values) {
        auto slider = UISlider::make({ 16, y, 358, 31 });
        slider->setValue(value);
        root->addSubview(slider);
        y += 40;
    }
    auto tinted = UISlider::make({ 16, y, 358, 31 });
    tinted->setValue(0.7f);
    tinted->setMinimumTrackTintColor(UIColor::orange());
    tinted->setThumbTintColor(UIColor::make(1, 0.95, 0.85, 1));
    root->addSubview(tinted);
    return root;
}
