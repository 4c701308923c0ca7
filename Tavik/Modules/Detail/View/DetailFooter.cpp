/*
 * Makes the footer's three labels in the constructor but puts them into a stack view only on first
 * use, from didMoveToSuperview or setViewModel. setViewModel stores the model and writes the two
 * count labels, at once on the main thread or otherwise through a dispatch to the main queue that
 * holds the footer weakly. An empty model is stored but leaves the labels as they were.
 */
#include "Tavik/Modules/Detail/View/DetailFooter.h"

#include "Foundation/DispatchQueue.h"
#include "Foundation/NSBundle.h"
#include "Foundation/NSThread.h"
#include "UIKit/NSAttributedString.h"
#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIFont.h"
#include "UIKit/UIImage.h"

namespace tavik {

namespace {

UILabelRef makeLabel(CGFloat size, UIColorRef color)
{
    auto label = UILabel::make();
    label->setFont(UIFont::systemFontOfSize(size, UIFontWeight::semibold));
    label->setTextColor(std::move(color));
    return label;
}

// An empty text, the icon sitting 5 points below the baseline at its own size, then `text`.
// A missing icon leaves the label as it was.
void setText(UILabel& label, const std::string& text, const std::string& iconName)
{
    auto icon = UIImage::imageNamed(iconName);
    if (!icon)
        return;
    auto size = icon->size();
    NSMutableAttributedString content("");
    // The attachment bounds start at y −5, lowering the icon below the baseline, and keep the
    // image's own size, e.g. a 16×16 icon takes 16×16 points.
    content.append(NSAttributedString::withAttachment(NSTextAttachment::make(icon, {{0, -5.0}, size})));
    // The text takes the label's current font and color, so it matches the label's own style.
    content.append(NSAttributedString(text, {{NSAttributedStringKey::font, label.font()}, {NSAttributedStringKey::foregroundColor, label.textColor()}}));
    label.setAttributedText(content);
}

}

DetailFooter::DetailFooter(const CGRect& frame)
    : UICollectionReusableView(frame)
    , m_titleLabel(makeLabel(21, UIColor::gray()))
    , m_viewLabel(makeLabel(12, UIColor::black()))
    , m_downloadLabel(makeLabel(12, UIColor::black()))
{
    m_titleLabel->setText(NSBundle::mainBundle()->localizedString("Picture Statistics"));
}

void DetailFooter::didMoveToSuperview()
{
    UICollectionReusableView::didMoveToSuperview();
    stackView();
}

const std::shared_ptr<UIStackView>& DetailFooter::stackView()
{
    // Later calls return the same stack view, so calling from both didMoveToSuperview and
    // setViewModel adds it only once.
    if (m_stackView)
        return m_stackView;
    m_stackView = UIStackView::make({m_titleLabel, m_viewLabel, m_downloadLabel});
    m_stackView->setAxis(UILayoutConstraintAxis::Vertical);
    m_stackView->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(m_stackView);
    NSLayoutConstraint::activateConstraints({
        m_stackView->topAnchor().constraintEqualTo(topAnchor()),
        m_stackView->bottomAnchor().constraintEqualTo(bottomAnchor()),
        m_stackView->leadingAnchor().constraintEqualTo(leadingAnchor()),
        m_stackView->trailingAnchor().constraintEqualTo(trailingAnchor()),
    });
    return m_stackView;
}

void DetailFooter::setViewModel(std::optional<DetailFooterViewModel> viewModel)
{
    m_viewModel = std::move(viewModel);
    // Puts the labels in place even when a model arrives before the footer has a superview.
    stackView();
    if (!m_viewModel)
        return;
    if (NSThread::isMainThread())
        return updateLabels(*m_viewModel);
    std::weak_ptr<UIView> weakSelf = weak_from_this();
    // The model is captured by value, so a later setViewModel cannot change what this pending
    // update writes; a footer freed meanwhile skips it.
    DispatchQueue::main()->async([weakSelf, model = *m_viewModel] {
        if (auto self = std::static_pointer_cast<DetailFooter>(weakSelf.lock()))
            self->updateLabels(model);
    });
}

void DetailFooter::updateLabels(const DetailFooterViewModel& viewModel)
{
    setText(*m_viewLabel, viewModel.views, "views");
    setText(*m_downloadLabel, viewModel.downloads, "download");
}

}
