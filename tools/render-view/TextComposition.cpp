/*
 * Builds a 390 by 330 view of white-backed labels, each showing one text feature: mixed fonts,
 * kerning, outline and highlight runs, an inline image, wrapping, truncation, shrinking, alignment
 * and a large title. addLabel adds each label to the root as it makes it. The attributed strings
 * are built by appending runs that each carry their own attributes.
 */
#include "TextComposition.h"

#include "UIKit/UIGraphics.h"
#include "UIKit/UILabel.h"

namespace {

UIImageRef dot()
{
    // Draws a 16-point blue filled circle at the screen's scale, used as the inline attachment.
    UIGraphicsBeginImageContextWithOptions({ 16, 16 }, false, 0);
    UIColor::make(0.1, 0.6, 0.9, 1)->setFill();
    UIGraphicsGetCurrentContext()->fillEllipse({ 0, 0, 16, 16 });
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

std::shared_ptr<UILabel> addLabel(UIView& root, CGRect frame)
{
    auto label = UILabel::make(frame);
    label->setBackgroundColor(UIColor::white());
    root.addSubview(label);
    return label;
}

}

std::shared_ptr<UIView> makeTextComposition()
{
    auto root = UIView::make({ 0, 0, 390, 330 });
    root->setBackgroundColor(UIColor::groupTableViewBackground());

    NSMutableAttributedString faces("Serif ", { { NSAttributedStringKey::font, UIFont::make("DejaVu Serif Bold", 22) } });
    faces.append(NSAttributedString("Italic ", { { NSAttributedStringKey::font, UIFont::italicSystemFontOfSize(22) } }));
    faces.append(NSAttributedString("Mono", { { NSAttributedStringKey::font, UIFont::make("Liberation Mono", 22) },
                                             { NSAttributedStringKey::foregroundColor, UIColor::purple() } }));
    addLabel(*root, { 10, 10, 370, 36 })->setAttributedText(faces);

    NSMutableAttributedString effects("Kern ", { { NSAttributedStringKey::font, UIFont::boldSystemFontOfSize(24) },
                                                { NSAttributedStringKey::kern, 6.0 } });
    // A positive stroke width draws only the red outline, without filling the glyphs.
    effects.append(NSAttributedString("Outline ", { { NSAttributedStringKey::font, UIFont::boldSystemFontOfSize(24) },
                                                   { NSAttributedStringKey::strokeWidth, 3.0 },
                                                   { NSAttributedStringKey::strokeColor, UIColor::red() } }));
    effects.append(NSAttributedString("Mark", { { NSAttributedStringKey::font, UIFont::boldSystemFontOfSize(24) },
                                               { NSAttributedStringKey::backgroundColor, UIColor::yellow() } }));
    addLabel(*root, { 10, 56, 370, 40 })->setAttributedText(effects);

    NSMutableAttributedString inline_("Inline ", { { NSAttributedStringKey::font, UIFont::systemFontOfSize(20) } });
    // The attachment bounds place the 16-point dot at y −2, lowering it 2 points below the
    // baseline.
    inline_.append(NSAttributedString::withAttachment(NSTextAttachment::make(dot(), { 0, -2, 16, 16 })));
    inline_.append(NSAttributedString(" image", { { NSAttributedStringKey::font, UIFont::systemFontOfSize(20) } }));
    auto centred = addLabel(*root, { 10, 106, 370, 32 });
    centred->setAttributedText(inline_);
    centred->setTextAlignment(NSTextAlignment::Center);

    auto wrapped = addLabel(*root, { 10, 148, 180, 110 });
    // 0 lets the label use as many lines as the text needs within its 110-point height.
    wrapped->setNumberOfLines(0);
    wrapped->setText("Several lines of body text wrap at word boundaries inside the label.");
    wrapped->setFont(UIFont::preferredFontForTextStyle(UIFontTextStyle::Footnote));

    // The label shows one line by default, so the text is cut off at the 180-point width.
    auto truncated = addLabel(*root, { 200, 148, 180, 30 });
    truncated->setText("A single line that is far too long to fit");
    auto shrunk = addLabel(*root, { 200, 188, 180, 30 });
    shrunk->setText("Shrinks to fit its width");
    shrunk->setFont(UIFont::systemFontOfSize(24));
    // The font may shrink to 0.5 of 24, so down to 12 points, before the text is cut.
    shrunk->setAdjustsFontSizeToFitWidth(true);
    shrunk->setMinimumScaleFactor(0.5);
    auto right = addLabel(*root, { 200, 228, 180, 30 });
    right->setText("Right");
    right->setTextAlignment(NSTextAlignment::Right);

    // The last label ends at 320, leaving 10 points below it in the 330-point root.
    auto large = addLabel(*root, { 10, 268, 370, 52 });
    large->setText("Large Title");
    large->setFont(UIFont::preferredFontForTextStyle(UIFontTextStyle::LargeTitle));
    return root;
}
