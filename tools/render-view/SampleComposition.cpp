/*
 * Builds one screen-sized composition of labels, a card with layered content, a heart icon, a
 * spinner and two round buttons. Three helpers feed it: rgb turns 0 to 255 channels into a
 * CGColor, and landscape and heartIcon each draw an image inside one graphics context that is
 * begun and ended around the drawing. The card's content mixes subviews with sublayers added
 * straight to its layer, so the order of insertion decides what is drawn above what.
 */
#include "SampleComposition.h"

#include "QuartzCore/CAGradientLayer.h"
#include "QuartzCore/CAShapeLayer.h"
#include "UIKit/UIActivityIndicatorView.h"
#include "UIKit/UIBezierPath.h"
#include "UIKit/UIGraphics.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIScreen.h"

#include <numbers>

namespace {

// Each channel is divided by 255, so rgb(255, 94, 98) gives about 1.0, 0.369 and 0.384.
CGColorRef rgb(int r, int g, int b, double a = 1) { return CGColor::makeRGB(r / 255.0, g / 255.0, b / 255.0, a); }

// A small landscape drawn in code: sky, sun, hills.
UIImageRef landscape()
{
    // The context is opaque at scale 2, so 320 by 200 pixels. The sky gradient runs from top to
    // bottom over the full 100-point height.
    UIGraphicsBeginImageContextWithOptions({ 160, 100 }, true, 2);
    auto context = UIGraphicsGetCurrentContext();
    context->drawLinearGradient({ rgb(90, 170, 255), rgb(200, 230, 255) }, {}, { 0, 0 }, { 0, 100 });
    context->setFillColor(rgb(255, 200, 40));
    context->fillEllipse({ 100, 14, 36, 36 });
    auto hills = UIBezierPath::make();
    hills->moveTo({ 0, 80 });
    // The curve ends at (160, 70) with control points (50, 40) and (100, 95). The two lines and
    // the close then run down the right edge and along the bottom, so the hills fill to the base.
    hills->addCurveTo({ 160, 70 }, { 50, 40 }, { 100, 95 });
    hills->addLineTo({ 160, 100 });
    hills->addLineTo({ 0, 100 });
    hills->close();
    UIColor::make(0.2, 0.6, 0.3, 1)->setFill();
    hills->fill();
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

// A heart outline as a template image: drawn black, shown in the tint colour.
UIImageRef heartIcon()
{
    UIGraphicsBeginImageContextWithOptions({ 28, 28 }, false, 0);
    // Two lobes and a point.
    auto heart = UIBezierPath::makeOval({ 3, 4, 12, 12 });
    // The two 12-point circles span x 3 to 15 and 13 to 25, overlapping by 2 points. The
    // triangle's top edge at y 12.5 joins them, and its tip at (14, 25) makes the point.
    heart->append(*UIBezierPath::makeOval({ 13, 4, 12, 12 }));
    auto point = UIBezierPath::make();
    point->moveTo({ 3.6, 12.5 });
    point->addLineTo({ 24.4, 12.5 });
    point->addLineTo({ 14, 25 });
    point->close();
    heart->append(*point);
    UIColor::black()->setFill();
    heart->fill();
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    // Template mode drops the black fill. The heart view is added to root, whose tint of (0.9,
    // 0.2, 0.35) colours it.
    return image->withRenderingMode(UIImageRenderingMode::AlwaysTemplate);
}

std::shared_ptr<UILabel> label(const std::string& text, UIFontRef font, UIColorRef color, CGRect frame)
{
    auto view = UILabel::make(frame);
    view->setText(text);
    view->setFont(std::move(font));
    view->setTextColor(std::move(color));
    return view;
}

}

std::shared_ptr<UIView> makeSampleComposition()
{
    auto root = UIView::make(UIScreen::main()->bounds());
    root->setBackgroundColor(UIColor::groupTableViewBackground());
    root->setTintColor(UIColor::make(0.9, 0.2, 0.35, 1));

    auto title = label("Tavik", UIFont::make("DejaVu Serif Bold", 40), UIColor::black(), { 24, 60, 342, 50 });
    root->addSubview(title);
    auto subtitle = label("Filters over a looping video", UIFont::preferredFontForTextStyle(UIFontTextStyle::Subheadline),
        UIColor::darkGray(), { 24, 108, 342, 22 });
    root->addSubview(subtitle);

    // The card: rounded more at the top, bordered, with a soft shadow below it.
    auto card = UIView::make({ 24, 160, 342, 420 });
    card->setBackgroundColor(UIColor::white());
    auto cardLayer = card->layer();
    cardLayer->setCornerRadius(28);
    cardLayer->setBorderWidth(2);
    cardLayer->setBorderColor(UIColor::makeWhite(216.0 / 255, 1)->cgColor());
    cardLayer->setShadowColor(UIColor::black()->cgColor());
    cardLayer->setShadowOpacity(0.3);
    cardLayer->setShadowOffset({ 0, 10 });
    cardLayer->setShadowRadius(14);
    root->addSubview(card);

    // The card does not clip to its bounds, which keeps its shadow visible. So the gradient rounds
    // and masks its own top two corners to match the card's radius of 28, and it stays square
    // where it meets the white body at 150 points.
    auto gradient = CAGradientLayer::make();
    gradient->setFrame({ 0, 0, 342, 150 });
    gradient->setColors({ rgb(255, 94, 98), rgb(255, 153, 102), rgb(255, 210, 120) });
    gradient->setLocations({ 0, 0.6, 1 });
    gradient->setStartPoint({ 0, 0 });
    gradient->setEndPoint({ 1, 1 });
    gradient->setCornerRadius(28);
    gradient->setMaskedCorners(kCALayerMinXMinYCorner | kCALayerMaxXMinYCorner);
    // Index 0 puts the gradient beneath every other layer in the card, including the layers of the
    // labels added next.
    cardLayer->insertSublayer(gradient, 0);

    auto cardTitle = label("Chroma", UIFont::boldSystemFontOfSize(30), UIColor::white(), { 20, 24, 300, 40 });
    card->addSubview(cardTitle);
    NSMutableAttributedString detail("16 filters  ·  live", { { NSAttributedStringKey::font, UIFont::systemFontOfSize(17) },
                                                              { NSAttributedStringKey::foregroundColor, UIColor::white() },
                                                              { NSAttributedStringKey::kern, 1.5 } });
    auto detailLabel = UILabel::make({ 20, 66, 300, 24 });
    detailLabel->setAttributedText(detail);
    card->addSubview(detailLabel);

    // A shape layer: a ring with a partial stroke and a filled wave.
    auto ring = CAShapeLayer::make();
    ring->setFrame({ 250, 90, 72, 72 });
    // The circle is inset 6 points in its 72-point frame, which leaves room for half of the
    // 8-point line. strokeEnd 0.7 strokes 70 percent of the circle, and the round cap finishes
    // both ends.
    ring->setPath(CGPath::ellipse({ 6, 6, 60, 60 }));
    ring->setFillColor(rgb(255, 255, 255));
    ring->setStrokeColor(rgb(60, 60, 200));
    ring->setLineWidth(8);
    ring->setLineCap(CGLineCap::Round);
    ring->setStrokeEnd(0.7);
    ring->setShadowOpacity(0.25);
    ring->setShadowRadius(4);
    ring->setShadowOffset({ 0, 3 });
    cardLayer->addSublayer(ring);

    auto imageView = UIImageView::make(CGRect { 20, 180, 302, 160 });
    imageView->setImage(landscape());
    // Aspect fill scales the 160 by 100 image by the larger of 302 / 160 and 160 / 100, which is
    // 1.8875, giving about 302 by 189 points. The clipping trims the extra height.
    imageView->setContentMode(UIViewContentMode::ScaleAspectFill);
    imageView->setClipsToBounds(true);
    imageView->layer()->setCornerRadius(16);
    card->addSubview(imageView);

    auto wave = CAShapeLayer::make();
    CGPath wavePath;
    wavePath.moveTo({ 0, 20 });
    // The path has 61 points, spaced 302 / 60 apart. i × π / 10 completes one sine period every 20
    // steps, so the path makes three waves between y 12 and 28 in the 40-point frame.
    for (int i = 0; i <= 60; ++i) {
        CGFloat x = i * 302.0 / 60;
        wavePath.addLineTo({ x, 20 + 8 * std::sin(i * std::numbers::pi / 10) });
    }
    wave->setFrame({ 20, 360, 302, 40 });
    wave->setPath(wavePath);
    // With no fill, only the stroke of the open path shows.
    wave->setFillColor(nullptr);
    wave->setStrokeColor(rgb(255, 94, 98));
    wave->setLineWidth(3);
    wave->setLineJoin(CGLineJoin::Round);
    cardLayer->addSublayer(wave);

    auto heart = UIImageView::make(heartIcon());
    heart->setCenter({ 195, 640 });
    root->addSubview(heart);

    auto spinner = UIActivityIndicatorView::make(UIActivityIndicatorViewStyle::Large);
    spinner->setCenter({ 195, 710 });
    // The spinner is never started, so it is visible only because hiding when stopped is turned
    // off.
    spinner->setHidesWhenStopped(false);
    root->addSubview(spinner);

    // A round share-style button: white, black border, corner radius half the side.
    auto button = UIView::make({ 316, 770, 50, 50 });
    button->setBackgroundColor(UIColor::white());
    button->layer()->setCornerRadius(25);
    button->layer()->setBorderWidth(2);
    button->layer()->setBorderColor(UIColor::black()->cgColor());
    root->addSubview(button);
    // The import button uses the same 25-point radius on a 150 by 50 frame, which gives it rounded
    // ends. Its title fills its bounds and is centred.
    auto importButton = UIView::make({ 120, 770, 150, 50 });
    importButton->setBackgroundColor(UIColor::white());
    importButton->layer()->setCornerRadius(25);
    importButton->layer()->setBorderWidth(2);
    importButton->layer()->setBorderColor(UIColor::black()->cgColor());
    auto importTitle = label("Import", UIFont::systemFontOfSize(21, UIFontWeight::bold), UIColor::black(), importButton->bounds());
    importTitle->setTextAlignment(NSTextAlignment::Center);
    importButton->addSubview(importTitle);
    root->addSubview(importButton);
    return root;
}
