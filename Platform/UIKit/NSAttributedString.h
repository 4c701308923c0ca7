#pragma once

#include "CoreGraphics/CGGeometry.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIFont.h"
#include "UIKit/UIImage.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

// Ranges count UTF-16 code units, as the platform's strings do.
struct NSRange {
    std::size_t location { 0 };
    std::size_t length { 0 };
    std::size_t end() const { return location + length; }
    bool operator==(const NSRange&) const = default;
};

enum class NSTextAlignment { Left, Center, Right, Justified, Natural };
enum class NSLineBreakMode { ByWordWrapping, ByCharWrapping, ByClipping, ByTruncatingHead, ByTruncatingTail, ByTruncatingMiddle };

struct NSParagraphStyle {
    NSTextAlignment alignment { NSTextAlignment::Natural };
    NSLineBreakMode lineBreakMode { NSLineBreakMode::ByWordWrapping };
    CGFloat lineSpacing { 0 };
    bool operator==(const NSParagraphStyle&) const = default;
};

// An image placed in the text; `bounds` is relative to the baseline, y growing upwards.
// Empty bounds take the image's size.
class NSTextAttachment {
public:
    static std::shared_ptr<NSTextAttachment> make(UIImageRef image = nullptr, CGRect bounds = {})
    {
        auto attachment = std::make_shared<NSTextAttachment>();
        attachment->image = std::move(image);
        attachment->bounds = bounds;
        return attachment;
    }
    UIImageRef image;
    CGRect bounds;
};

using NSTextAttachmentRef = std::shared_ptr<NSTextAttachment>;

// Attribute names, as the platform spells them.
namespace NSAttributedStringKey {
inline const std::string font = "NSFont";
inline const std::string foregroundColor = "NSColor";
inline const std::string backgroundColor = "NSBackgroundColor";
inline const std::string kern = "NSKern";
inline const std::string strokeWidth = "NSStrokeWidth";
inline const std::string strokeColor = "NSStrokeColor";
inline const std::string link = "NSLink";
inline const std::string attachment = "NSAttachment";
inline const std::string paragraphStyle = "NSParagraphStyle";
}

using NSAttributeValue = std::variant<UIFontRef, UIColorRef, double, std::string, NSTextAttachmentRef, NSParagraphStyle>;
using NSAttributes = std::map<std::string, NSAttributeValue>;

// Text with attributes over ranges. Ranges reaching past the end are cut at the end; a range
// starting past the end changes nothing (the platform would raise). Text that is not valid
// UTF-8 has each bad byte replaced by U+FFFD.
class NSAttributedString {
public:
    NSAttributedString() = default;
    explicit NSAttributedString(std::string text, NSAttributes attributes = {});
    // The attachment character (U+FFFC) carrying `attachment`.
    static NSAttributedString withAttachment(const NSTextAttachmentRef& attachment);

    const std::string& string() const { return m_text; }
    std::size_t length() const { return m_length; }
    // Attributes at a UTF-16 index and the longest range around it with the same attributes.
    NSAttributes attributesAt(std::size_t index, NSRange* effectiveRange = nullptr) const;
    // Calls `body` for each run of equal attributes, in order.
    void enumerateAttributes(const std::function<void(const NSAttributes&, NSRange)>& body) const;
    NSAttributedString attributedSubstring(NSRange range) const;

    // Size of the text on one line per paragraph, and within `size` (width limit; 0 or less for none).
    CGSize size() const;
    CGRect boundingRectWithSize(CGSize size) const;
    // Into the current graphics context.
    void drawAtPoint(CGPoint point) const;
    void drawInRect(const CGRect& rect) const;

    bool operator==(const NSAttributedString& other) const;

    static std::size_t utf16Length(const std::string& text);
    static std::string validUTF8(const std::string& text);
    // Byte offset in UTF-8 `text` of a UTF-16 index (clamped to the end).
    static std::size_t utf8Offset(const std::string& text, std::size_t utf16Index);

protected:
    struct Run {
        std::size_t length;
        NSAttributes attributes;
    };
    // Splits runs so that `index` starts one; returns that run's position.
    std::size_t splitAt(std::size_t index);
    void mergeRuns();
    NSRange clamped(NSRange range) const;

    std::string m_text;
    std::size_t m_length { 0 };
    std::vector<Run> m_runs;
};

class NSMutableAttributedString : public NSAttributedString {
public:
    using NSAttributedString::NSAttributedString;
    NSMutableAttributedString(const NSAttributedString& other) : NSAttributedString(other) { }

    void addAttribute(const std::string& name, NSAttributeValue value, NSRange range);
    void addAttributes(const NSAttributes& attributes, NSRange range);
    void setAttributes(const NSAttributes& attributes, NSRange range);
    void removeAttribute(const std::string& name, NSRange range);
    void append(const NSAttributedString& other);
    void replaceCharacters(NSRange range, const std::string& text);
};
