/*
 * A view controller that builds three labels and two hairlines in a root view whose layoutSubviews
 * calls back into layout, and puts Cancel and Send in its navigation item. show loads the view if
 * needed, fills the labels, sets the title and Send's enabled state, and asks for layout. layout
 * stacks the To and Subject rows below the top safe-area inset, with the body beneath. Button taps
 * run the cancel and send closures given at construction, reached through weak pointers.
 */
#include "MessageUI/MailComposeScreen.h"

#include "UIKit/Navigation/UIBarButtonItem.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIScreen.h"

namespace {

// Horizontal inset on both sides of every row.
constexpr CGFloat margin = 16;
constexpr CGFloat rowHeight = 44;

// Lays the rows out whenever the screen's size changes.
class ComposeView : public UIView {
public:
    // Set in viewDidLoad; until then a layout pass does only the base layout.
    std::function<void()> onLayout;
    void layoutSubviews() override
    {
        UIView::layoutSubviews();
        if (onLayout)
            onLayout();
    }
};

// Items are separated by ", ": {"a", "b"} gives "a, b" and an empty list gives "".
std::string joined(const std::vector<std::string>& items)
{
    std::string text;
    for (auto& item : items)
        text += (text.empty() ? "" : ", ") + item;
    return text;
}

}

MailComposeScreen::MailComposeScreen(std::function<void()> cancel, std::function<void()> send)
    : m_cancel(std::move(cancel))
    , m_send(std::move(send))
{
    setTitle("New Message");
}

void MailComposeScreen::loadView()
{
    auto view = std::make_shared<ComposeView>();
    // The root view starts at the main screen's bounds; ComposeView relays later size changes.
    view->setFrame(UIScreen::main()->bounds());
    view->setBackgroundColor(UIColor::white());
    setView(view);
}

void MailComposeScreen::viewDidLoad()
{
    UIViewController::viewDidLoad();
    // The static cast holds because loadView always installs a ComposeView.
    auto view = std::static_pointer_cast<ComposeView>(this->view());
    m_to = UILabel::make();
    m_subject = UILabel::make();
    m_body = UILabel::make();
    // Zero lines lets the body wrap over as many lines as its text needs.
    m_body->setNumberOfLines(0);
    for (auto& label : { m_to, m_subject, m_body }) {
        label->setFont(UIFont::systemFontOfSize(15));
        view->addSubview(label);
    }
    // One hairline under the To row and one under the Subject row.
    for (int i = 0; i < 2; ++i) {
        auto line = UIView::make();
        line->setBackgroundColor(UIColor::makeWhite(0, 0.15));
        view->addSubview(line);
        m_lines.push_back(line);
    }
    std::weak_ptr<MailComposeScreen> weakSelf = self<MailComposeScreen>();
    // The view is owned by this screen, so the layout hook captures it weakly.
    view->onLayout = [weakSelf] {
        if (auto self = weakSelf.lock())
            self->layout();
    };
    navigationItem()->setLeftBarButtonItem(UIBarButtonItem::make(UIBarButtonSystemItem::cancel, [weakSelf](UIBarButtonItem&) {
        if (auto self = weakSelf.lock(); self && self->m_cancel)
            self->m_cancel();
    }));
    auto send = UIBarButtonItem::make("Send", UIBarButtonItemStyle::done, [weakSelf](UIBarButtonItem&) {
        if (auto self = weakSelf.lock(); self && self->m_send)
            self->m_send();
    });
    navigationItem()->setRightBarButtonItem(send);
}

void MailComposeScreen::show(const std::vector<std::string>& recipients, const std::string& subject, const std::string& body, bool canSend)
{
    // The composer calls show right after creating the screen, so the view is loaded here to make
    // sure the labels exist.
    loadViewIfNeeded();
    m_to->setText("To: " + joined(recipients));
    m_subject->setText("Subject: " + subject);
    m_body->setText(body);
    // An empty subject falls back to the title the constructor set.
    navigationItem()->setTitle(subject.empty() ? "New Message" : subject);
    if (auto send = navigationItem()->rightBarButtonItem()) {
        send->setEnabled(canSend);
        // The bar rebuilds its buttons when the item changes.
        navigationItem()->setRightBarButtonItem(send);
    }
    // New text can change the body's height, so the frames are recomputed on the next pass.
    view()->setNeedsLayout();
}

std::string MailComposeScreen::recipientsText() const
{
    // Empty until the view has loaded.
    return m_to ? m_to->text() : std::string {};
}

void MailComposeScreen::layout()
{
    CGRect bounds = view()->bounds();
    CGFloat top = view()->safeAreaInsets().top;
    // Clamped so a view narrower than two margins gives zero-width labels rather than negative
    // ones.
    CGFloat width = std::max<CGFloat>(bounds.width() - 2 * margin, 0);
    m_to->setFrame({ margin, top, width, rowHeight });
    // Hairlines start at the left margin and run to the right edge.
    m_lines[0]->setFrame({ margin, top + rowHeight, bounds.width() - margin, 0.5 });
    m_subject->setFrame({ margin, top + rowHeight, width, rowHeight });
    m_lines[1]->setFrame({ margin, top + 2 * rowHeight, bounds.width() - margin, 0.5 });
    // A height of 0 with a fixed width asks for the wrapped height. With a top inset of 20, To
    // spans 20–64, Subject spans 64–108 and the body starts at 120.
    CGFloat bodyHeight = m_body->sizeThatFits({ width, 0 }).height;
    m_body->setFrame({ margin, top + 2 * rowHeight + 12, width, bodyHeight });
}
