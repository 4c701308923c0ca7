#include "UIKit/UIPasteboard.h"

std::shared_ptr<UIPasteboard> UIPasteboard::generalPasteboard()
{
    static auto pasteboard = std::make_shared<UIPasteboard>();
    return pasteboard;
}

void UIPasteboard::setItems(std::vector<Value::Dictionary> items, const Value::Dictionary& options)
{
    std::lock_guard lock(m_mutex);
    m_items = std::move(items);
    m_expirationDate.reset();
    if (auto found = options.find(UIPasteboardOptionExpirationDate); found != options.end())
        m_expirationDate = found->second.dateValue();
    ++m_changeCount;
}

std::vector<Value::Dictionary> UIPasteboard::items() const
{
    std::lock_guard lock(m_mutex);
    if (m_expirationDate && NSDate::now() >= *m_expirationDate)
        return {};
    return m_items;
}

std::size_t UIPasteboard::changeCount() const
{
    std::lock_guard lock(m_mutex);
    return m_changeCount;
}

std::optional<std::string> UIPasteboard::string() const
{
    for (const auto& item : items()) {
        auto found = item.find(UIPasteboardTypePlainText);
        if (found != item.end() && found->second.isString())
            return found->second.stringValue();
    }
    return std::nullopt;
}

void UIPasteboard::setString(const std::string& text) { setItems({ { { UIPasteboardTypePlainText, Value(text) } } }, {}); }
