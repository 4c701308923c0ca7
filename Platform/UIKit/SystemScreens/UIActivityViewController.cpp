/*
 * Implements the share sheet as an action-sheet alert. loadView turns the item list into a title,
 * a message and one button per offered activity, plus Cancel. Copying writes every item to the
 * general pasteboard at once. Showing or opening hands the first item to desktop programs on a
 * global queue and reports back on the main queue. Every route ends in finish, which calls the
 * completion at most once.
 */
#include "UIKit/SystemScreens/UIActivityViewController.h"

#include "Foundation/DesktopHandOff.h"
#include "Foundation/DispatchQueue.h"
#include "UIKit/UIPasteboard.h"

#include <algorithm>

namespace {

const char* titleOf(const UIActivityType& activity)
{
    if (activity == UIActivityTypeCopyToPasteboard)
        return "Copy";
    if (activity == UIActivityTypeShowInFileManager)
        return "Show in Folder";
    return "Open";
}

// File URLs are shared as their path, others as the full address string.
std::string textOf(const NSURL& url) { return url.isFileURL() ? url.path() : url.absoluteString(); }

// Asks the desktop's file manager to show the file selected; a file manager that does not
// take the request shows the folder instead.
bool showInFileManager(const NSURL& url)
{
    // The file manager is asked over the session bus first; if dbus-send is missing or the call
    // fails, xdg-open opens the parent folder.
    if (DesktopHandOff::isOnPath("dbus-send")
        && DesktopHandOff::runAndWait({ "dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.FileManager1",
            "--type=method_call", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1.ShowItems",
            "array:string:" + url.absoluteString(), "string:" }))
        return true;
    return DesktopHandOff::runAndWait({ "xdg-open", url.URLByDeletingLastPathComponent().path() });
}

}

std::shared_ptr<UIActivityViewController> UIActivityViewController::make(std::vector<NSURL> activityItems)
{
    auto controller = std::make_shared<UIActivityViewController>();
    controller->m_items = std::move(activityItems);
    controller->setPreferredStyle(UIAlertControllerStyle::actionSheet);
    return controller;
}

std::vector<UIActivityType> UIActivityViewController::activityTypes() const
{
    std::vector<UIActivityType> types;
    if (m_items.empty())
        return types;
    types.push_back(UIActivityTypeCopyToPasteboard);
    // Copy is offered for any non-empty list, showing in the file manager needs a single file URL,
    // and opening needs a single item. Two items therefore offer only Copy. Excluded types are
    // then removed, keeping the order.
    if (m_items.size() == 1 && m_items.front().isFileURL())
        types.push_back(UIActivityTypeShowInFileManager);
    if (m_items.size() == 1)
        types.push_back(UIActivityTypeOpenInDefaultApplication);
    std::erase_if(types, [&](auto& type) { return std::find(m_excluded.begin(), m_excluded.end(), type) != m_excluded.end(); });
    return types;
}

void UIActivityViewController::loadView()
{
    if (!m_items.empty()) {
        const NSURL& first = m_items.front();
        // One item gives its last path component as title and its folder (or full address) as
        // message; three items give the title "3 items" and no message.
        setTitle(m_items.size() == 1 ? first.lastPathComponent() : std::to_string(m_items.size()) + " items");
        if (m_items.size() == 1)
            setMessage(first.isFileURL() ? first.URLByDeletingLastPathComponent().path() : first.absoluteString());
    }
    std::weak_ptr<UIActivityViewController> weakSelf = self<UIActivityViewController>();
    for (auto& activity : activityTypes()) {
        addAction(UIAlertAction::make(titleOf(activity), UIAlertActionStyle::defaultStyle, [weakSelf, activity](UIAlertAction&) {
            if (auto self = weakSelf.lock())
                self->perform(activity);
        }));
    }
    addAction(UIAlertAction::make("Cancel", UIAlertActionStyle::cancel, [weakSelf](UIAlertAction&) {
        if (auto self = weakSelf.lock())
            self->finish(std::nullopt, false, std::nullopt);
    }));
    setModalPresentationStyle(UIModalPresentationStyle::overFullScreen);
    UIAlertController::loadView();
}

void UIActivityViewController::perform(const UIActivityType& activity)
{
    if (activity == UIActivityTypeCopyToPasteboard) {
        std::vector<Value::Dictionary> items;
        for (auto& url : m_items)
            items.push_back({ { "public.url", url.absoluteString() }, { "public.utf8-plain-text", textOf(url) } });
        UIPasteboard::generalPasteboard()->setItems(std::move(items), {});
        finish(activity, true, std::nullopt);
        return;
    }
    if (!DesktopHandOff::hasDisplay()) {
        finish(activity, false, "there is no desktop to hand the file to");
        return;
    }
    // The desktop's programs may take their time: never on the main thread.
    auto self = this->self<UIActivityViewController>();
    NSURL url = m_items.front();
    DispatchQueue::global()->async([self, activity, url] {
        bool done = activity == UIActivityTypeShowInFileManager ? showInFileManager(url)
                                                                : DesktopHandOff::runAndWait({ "xdg-open", textOf(url) });
        DispatchQueue::main()->async([self, activity, done] {
            self->finish(activity, done, done ? std::nullopt : std::optional<std::string>("the desktop could not open it"));
        });
    });
}

void UIActivityViewController::finish(std::optional<UIActivityType> activity, bool completed, std::optional<std::string> error)
{
    // The handler is moved out and cleared before it runs, so a second finish, even one started
    // from inside the handler, finds nothing to call.
    if (auto completion = std::move(m_completion)) {
        m_completion = nullptr;
        completion(std::move(activity), completed, std::move(error));
    }
}
