#pragma once

#include "Foundation/Value.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

inline const std::string UIPasteboardOptionExpirationDate = "UIPasteboardOptionExpirationDate";
inline const std::string UIPasteboardTypePlainText = "public.utf8-plain-text";

// The pasteboard applications hand data to each other through. Its items live in the process;
// while a window system is up, plain text also goes to and comes from the desktop's clipboard (on
// the main thread), so that other programs see what is copied here and the other way round.
// Items given an expiration date are gone once the clock passes it.
class UIPasteboard {
public:
    static std::shared_ptr<UIPasteboard> generalPasteboard();

    // The desktop's clipboard, installed by the window system's event source; `text` is null
    // when the clipboard holds no text.
    struct SystemClipboard {
        std::function<std::optional<std::string>()> text;
        std::function<void(const std::string&)> setText;
    };
    static void setSystemClipboard(std::optional<SystemClipboard> clipboard);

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
    static std::optional<SystemClipboard>& systemClipboard();
    void publishToSystem();
    void adoptFromSystem() const;

    mutable std::mutex m_mutex;
    // Reading may take in what another program put on the desktop's clipboard.
    mutable std::vector<Value::Dictionary> m_items;
    mutable std::optional<NSDate> m_expirationDate;
    mutable std::size_t m_changeCount { 0 };
    // The text last exchanged with the desktop's clipboard: a different text there was copied
    // by another program.
    mutable std::optional<std::string> m_systemText;
};
