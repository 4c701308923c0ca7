/*
 * Collects the gallery's pages and builds each one. galleryPages joins the page lists of every
 * group once, on the first call, in a fixed group order. GalleryPageBuilder makes a root of
 * pageSize with a vertical stack pinned 54 points from the top and 20 from the leading edge, and
 * starts it with the title. Callers add sections and queue deferred work. build lays the root out
 * and only then runs that work, so the work sees final frames.
 */
#include "GalleryPage.h"

#include "QuillhammerComponents/UI/Styles/ApplyTextStyle.h"
#include "QuillhammerComponents/UI/Styles/TextStyleProvider.h"

#include <algorithm>

using namespace quillhammer;

namespace {

std::shared_ptr<UILabel> label(const std::string& text, const TextStyle& style)
{
    auto label = UILabel::make();
    label->setText(text);
    setTextStyle(*label, style);
    // Zero lines lets long captions wrap onto as many lines as they need.
    label->setNumberOfLines(0);
    return label;
}

}

const std::vector<GalleryPage>& galleryPages()
{
    // A function-local static is initialised once, so each group function runs only on the first
    // call, and later calls return that same vector.
    static const std::vector<GalleryPage> pages = [] {
        std::vector<GalleryPage> list;
        for (auto group : { colorPages, stylePages, controlPages, buttonPages, decorationPages, editionPages, navigationPages }) {
            auto more = group();
            list.insert(list.end(), more.begin(), more.end());
        }
        return list;
    }();
    return pages;
}

GalleryPageBuilder::GalleryPageBuilder(const std::string& title)
    : m_root(UIView::make({ { 0, 0 }, pageSize }))
    , m_column(UIStackView::make())
{
    m_root->setBackgroundColor(UIColor::make(0.976, 0.976, 0.976, 1));
    m_column->setAxis(UILayoutConstraintAxis::Vertical);
    m_column->setAlignment(UIStackViewAlignment::Leading);
    m_column->setSpacing(16);
    m_column->setTranslatesAutoresizingMaskIntoConstraints(false);
    m_root->addSubview(m_column);
    NSLayoutConstraint::activateConstraints({
        m_column->topAnchor().constraintEqualTo(m_root->topAnchor(), 54),
        m_column->leadingAnchor().constraintEqualTo(m_root->leadingAnchor(), 20),
        m_column->trailingAnchor().constraintLessThanOrEqualTo(m_root->trailingAnchor(), -20),
    });
    m_column->addArrangedSubview(label(title, TextStyles::title1().bold()));
}

GalleryPageBuilder& GalleryPageBuilder::section(const std::string& caption, const std::vector<std::shared_ptr<UIView>>& views, CGFloat spacing)
{
    auto row = UIStackView::make(views);
    row->setAxis(UILayoutConstraintAxis::Horizontal);
    row->setAlignment(UIStackViewAlignment::Center);
    row->setSpacing(spacing);
    // The caption sits above the row, 6 points apart, with both aligned to the leading edge.
    auto block = UIStackView::make({ label(caption, TextStyles::caption1().secondary()), row });
    block->setAxis(UILayoutConstraintAxis::Vertical);
    block->setAlignment(UIStackViewAlignment::Leading);
    block->setSpacing(6);
    m_column->addArrangedSubview(block);
    return *this;
}

GalleryPageBuilder& GalleryPageBuilder::onceLaidOut(std::function<void()> work)
{
    m_onceLaidOut.push_back(std::move(work));
    return *this;
}

std::shared_ptr<UIView> GalleryPageBuilder::build()
{
    // Layout must come first: the queued work relies on views already having their final frames
    // and superviews.
    m_root->layoutIfNeeded();
    for (const auto& work : m_onceLaidOut)
        work();
    // The builder keeps its root and its queued work, so calling build again lays out and reruns
    // everything on the same view.
    return m_root;
}

std::shared_ptr<UIView> GalleryPageBuilder::sized(std::shared_ptr<UIView> view, CGSize size)
{
    // Also the frame, so that laying the view out before it joins the page agrees with its size.
    view->setFrame({ { 0, 0 }, size });
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    NSLayoutConstraint::activateConstraints({
        view->widthAnchor().constraintEqualToConstant(size.width),
        view->heightAnchor().constraintEqualToConstant(size.height),
    });
    return view;
}

std::shared_ptr<UIView> GalleryPageBuilder::captioned(std::shared_ptr<UIView> view, const std::string& caption)
{
    // The caption uses the secondary caption style at size 10, centred 4 points below the view.
    auto column = UIStackView::make({ view, label(caption, TextStyles::caption1().secondary().withSize(10)) });
    column->setAxis(UILayoutConstraintAxis::Vertical);
    column->setAlignment(UIStackViewAlignment::Center);
    column->setSpacing(4);
    return column;
}
