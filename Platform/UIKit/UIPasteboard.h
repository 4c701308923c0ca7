#pragma once

#include "Foundation/Value.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

inline const std::string UIPasteboardOptionExpirationDate = "UIPasteboardOptionExpirationDate";
inline const std::string UIPasteboardTypePlainText = "public.utf8-plain-text";

// The pasteboard applications hand data to each other through; here it lives in the process.
// Items given an expiration date are gone once the clock passes it.
class UIPasteboard {
public:
    static std::shared_ptr<UIPasteboard> generalPasteboard();

    // Replaces the items. An expiration date that is not a date is ignored.
    void setItems(std::vector<Value::Dictionary> items, const Value::Dictionary& options);
    std::vector<Value::Dictionary> items() const;
    std::size_t numberOfItems() const { return items().size(); }
    // Plain text: the first item's "public.utf8-plain-text" value; setting replaces every item.
    std::optional<std::string> string() const;
    void setString(const std::string& text);
    // Increases with every change of the items.
    std::size_t changeCount() const;

private:
    mutable std::mutex m_mutex;
    std::vector<Value::Dictionary> m_items;
    std::optional<NSDate> m_expirationDate;
    std::size_t m_changeCount { 0 };
};
