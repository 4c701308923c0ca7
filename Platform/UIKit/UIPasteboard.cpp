/*
 * Keeps the general pasteboard's items under a mutex and exchanges plain text with the desktop
 * clipboard hook. Writing through setItems publishes the first plain-text value outward. Reading
 * through items or changeCount first adopts any clipboard text that differs from the last text
 * exchanged, which replaces the items and raises the change count. Exchanges happen only on the
 * main thread and only while a hook is installed.
 */
#include "UIKit/UIPasteboard.h"

#include "Foundation/NSThread.h"


namespace {

std::optional<std::string> plainText(const std::vector<Value::Dictionary>& items)
{
    // Takes the first item whose plain-text entry is a string; items without one, or with a
    // non-string value, are skipped.
    for (const auto& item : items) {
        auto found = item.find(UIPasteboardTypePlainText);
        if (found != item.end() && found->second.isString())
            return found->second.stringValue();
    }
    return std::nullopt;
}

}

std::optional<UIPasteboard::SystemClipboard>& UIPasteboard::systemClipboard()
{
    // Never destroyed, like the pasteboard.
    static auto* clipboard = new std::optional<SystemClipboard>;
    return *clipboard;
}

void UIPasteboard::setSystemClipboard(std::optional<SystemClipboard> clipboard)
{
    NSThread::assertMainThread();
    systemClipboard() = std::move(clipboard);
}

std::shared_ptr<UIPasteboard> UIPasteboard::generalPasteboard()
{
    // Never destroyed: any thread may read or write it while the process exits.
    static auto* pasteboard = new std::shared_ptr<UIPasteboard>(std::make_shared<UIPasteboard>());
    return *pasteboard;
}

void UIPasteboard::setItems(std::vector<Value::Dictionary> items, const Value::Dictionary& options)
{
    std::lock_guard lock(m_mutex);
    m_items = std::move(items);
    m_expirationDate.reset();
    if (auto found = options.find(UIPasteboardOptionExpirationDate); found != options.end())
        m_expirationDate = found->second.dateValue();
    ++m_changeCount;
    publishToSystem();
}

// Called with the lock held.
void UIPasteboard::publishToSystem()
{
    auto& system = systemClipboard();
    // Off the main thread only the local items change, and m_systemText keeps its old value.
    if (!system || !NSThread::isMainThread())
        return;
    auto text = plainText(m_items);
    if (!text)
        return;
    system->setText(*text);
    // Remembering what was sent stops adoptFromSystem from taking this text back as a new copy and
    // raising changeCount a second time.
    m_systemText = text;
}

// Called with the lock held.
void UIPasteboard::adoptFromSystem() const
{
    auto& system = systemClipboard();
    if (!system || !NSThread::isMainThread())
        return;
    auto text = system->text();
    if (!text || text == m_systemText)
        return;
    m_systemText = text;
    m_items = { { { UIPasteboardTypePlainText, Value(*text) } } };
    m_expirationDate.reset();
    ++m_changeCount;
}

std::vector<Value::Dictionary> UIPasteboard::items() const
{
    std::lock_guard lock(m_mutex);
    adoptFromSystem();
    // Expired items are hidden from readers but stay stored, and their expiry does not raise
    // changeCount.
    if (m_expirationDate && NSDate::now() >= *m_expirationDate)
        return {};
    return m_items;
}

std::size_t UIPasteboard::changeCount() const
{
    std::lock_guard lock(m_mutex);
    adoptFromSystem();
    return m_changeCount;
}

std::optional<std::string> UIPasteboard::string() const { return plainText(items()); }

void UIPasteboard::setString(const std::string& text) { setItems({ { { UIPasteboardTypePlainText, Value(text) } } }, {}); }
