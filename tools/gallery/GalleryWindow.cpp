/*
 * Runs the gallery as an app. A delegate creates the window and a browser view that fills it. The
 * browser swaps between an index of pages and a single page, and only one content view is attached
 * at a time: clear detaches the previous content before show adds the next. Tapping an index row
 * builds that page fresh from its make function and lays a back row over it. Tapping the back row
 * rebuilds the index.
 */
#include "GalleryPage.h"

#include "QuillhammerComponents/ColorPicker/ColorProvider.h"
#include "QuillhammerComponents/UI/Styles/ApplyTextStyle.h"
#include "QuillhammerComponents/UI/Styles/TextStyleProvider.h"

#include "UIKit/Application/UIWindow.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIScrollView.h"

using namespace quillhammer;

namespace {

// A row that runs its action when a touch that began on it ends on it.
class TapRow : public UIView {
public:
    static std::shared_ptr<TapRow> make(const std::string& title, const std::string& detail, std::function<void()> action)
    {
        // Built by make_shared, so the row is owned by a shared pointer from the start.
        auto row = std::make_shared<TapRow>();
        row->m_action = std::move(action);
        row->setBackgroundColor(UIColor::white());
        row->setTranslatesAutoresizingMaskIntoConstraints(false);
        auto text = UILabel::make();
        text->setText(title);
        setTextStyle(*text, TextStyles::body());
        auto note = UILabel::make();
        note->setText(detail);
        setTextStyle(*note, TextStyles::caption1().secondary().right());
        for (const auto& label : { text, note }) {
            label->setTranslatesAutoresizingMaskIntoConstraints(false);
            // With interaction disabled on the labels, touches on the text go to the row, so the
            // whole row responds to a tap.
            label->setUserInteractionEnabled(false);
            row->addSubview(label);
        }
        NSLayoutConstraint::activateConstraints({
            row->heightAnchor().constraintEqualToConstant(52),
            text->leadingAnchor().constraintEqualTo(row->leadingAnchor(), 20),
            text->centerYAnchor().constraintEqualTo(row->centerYAnchor()),
            note->trailingAnchor().constraintEqualTo(row->trailingAnchor(), -20),
            note->centerYAnchor().constraintEqualTo(row->centerYAnchor()),
        });
        return row;
    }

    // The row is shaded while a finger is down, and both cancel and end return it to white.
    void touchesBegan(const UITouchSet&, UIEvent*) override { setBackgroundColor(Colors::backgroundTertiary()); }
    void touchesCancelled(const UITouchSet&, UIEvent*) override { setBackgroundColor(UIColor::white()); }
    void touchesEnded(const UITouchSet& touches, UIEvent*) override
    {
        setBackgroundColor(UIColor::white());
        auto touch = touches.anyObject();
        // The action runs only if the touch is lifted inside the row; dragging out before lifting
        // does nothing.
        if (touch && pointInside(touch->locationInView(this)) && m_action)
            m_action();
    }

private:
    std::function<void()> m_action;
};

// The list of pages, and one page at a time over it with a way back.
class GalleryBrowser : public UIView {
public:
    using UIView::UIView;

    void showIndex()
    {
        clear();
        auto scroll = UIScrollView::make(bounds());
        auto column = UIStackView::make();
        column->setAxis(UILayoutConstraintAxis::Vertical);
        column->setSpacing(1);
        column->setTranslatesAutoresizingMaskIntoConstraints(false);
        auto heading = UILabel::make();
        // The leading spaces indent the heading, because its stack gives it no horizontal margin.
        heading->setText("   Components");
        setTextStyle(*heading, TextStyles::largeTitle().bold());
        heading->setTranslatesAutoresizingMaskIntoConstraints(false);
        heading->heightAnchor().constraintEqualToConstant(110)->setActive(true);
        column->addArrangedSubview(heading);
        const auto& pages = galleryPages();
        for (std::size_t i = 0; i < pages.size(); ++i) {
            // shared_from_this works here because the delegate creates the browser with
            // make_shared. Each row holds only a weak pointer and copies its index, so the chain
            // browser → content → row → action does not keep the browser alive.
            std::weak_ptr<GalleryBrowser> weakSelf = std::static_pointer_cast<GalleryBrowser>(shared_from_this());
            column->addArrangedSubview(TapRow::make(pages[i].title, pages[i].name, [weakSelf, i] {
                if (auto self = weakSelf.lock())
                    self->showPage(i);
            }));
        }
        scroll->addSubview(column);
        NSLayoutConstraint::activateConstraints({
            column->topAnchor().constraintEqualTo(scroll->topAnchor()),
            column->bottomAnchor().constraintEqualTo(scroll->bottomAnchor()),
            column->leadingAnchor().constraintEqualTo(scroll->leadingAnchor()),
            column->trailingAnchor().constraintEqualTo(scroll->trailingAnchor()),
            column->widthAnchor().constraintEqualTo(scroll->widthAnchor()),
        });
        show(scroll);
    }

    void showPage(std::size_t index)
    {
        clear();
        // Every visit builds the page anew, so state changed on an earlier visit is not kept.
        auto page = galleryPages()[index].make();
        std::weak_ptr<GalleryBrowser> weakSelf = std::static_pointer_cast<GalleryBrowser>(shared_from_this());
        auto back = TapRow::make("‹ All components", "", [weakSelf] {
            if (auto self = weakSelf.lock())
                self->showIndex();
        });
        back->setBackgroundColor(UIColor::clear());
        // The back row is placed by frame, not constraints, and its 200 × 52 frame sits in the
        // page's top margin above the title, which starts at y 54.
        back->setTranslatesAutoresizingMaskIntoConstraints(true);
        back->setFrame({ 0, 0, 200, 52 });
        page->addSubview(back);
        show(page);
    }

private:
    void clear()
    {
        // The content is detached from the view tree and then released; either step is skipped or
        // harmless when nothing is shown.
        if (m_content)
            m_content->removeFromSuperview();
        m_content.reset();
    }
    void show(std::shared_ptr<UIView> content)
    {
        m_content = std::move(content);
        addSubview(m_content);
    }

    std::shared_ptr<UIView> m_content;
};

class GalleryDelegate : public UIApplicationDelegate {
public:
    bool applicationDidFinishLaunching(UIApplication&, const Value::Dictionary&) override
    {
        window = UIWindow::make();
        window->setBackgroundColor(UIColor::white());
        // The browser takes the window's bounds at creation, and showIndex sizes the scroll view
        // from those bounds.
        auto browser = std::make_shared<GalleryBrowser>(window->bounds());
        window->addSubview(browser);
        browser->showIndex();
        window->makeKeyAndVisible();
        return true;
    }
};

}

int runWindow(int argc, char** argv)
{
    // UIApplicationMain's return value becomes the process exit status.
    return UIApplicationMain(argc, argv, std::make_shared<GalleryDelegate>());
}
