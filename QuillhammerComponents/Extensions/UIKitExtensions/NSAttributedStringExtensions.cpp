/*
 * Attributed-string helpers: one returns a copy carrying an attribute across the whole text, the
 * other links the first occurrence of a substring.
 */
#include "QuillhammerComponents/Extensions/UIKitExtensions/NSAttributedStringExtensions.h"

namespace quillhammer {

NSMutableAttributedString withAttributeComponent(const NSAttributedString& string, const std::string& key, NSAttributeValue value)
{
    // Only the copy is changed, so the caller's string keeps its attributes.
    NSMutableAttributedString copy(string);
    copy.addAttribute(key, std::move(value), { 0, copy.length() });
    return copy;
}

bool setlink(NSMutableAttributedString& string, const std::string& text, const std::string& link)
{
    // An empty text would be found at offset 0 and give an empty range, so it is refused.
    if (text.empty())
        return false;
    auto byteOffset = string.string().find(text);
    if (byteOffset == std::string::npos)
        return false;
    const std::string& whole = string.string();
    // find gives a byte offset into the UTF-8 text, while attribute ranges count UTF-16 units, so
    // the prefix and the text are measured again. In "café x" the "x" is at byte 6 but at unit 5.
    NSRange range { NSAttributedString::utf16Length(whole.substr(0, byteOffset)), NSAttributedString::utf16Length(text) };
    string.addAttribute(NSAttributedStringKey::link, link, range);
    return true;
}

}
