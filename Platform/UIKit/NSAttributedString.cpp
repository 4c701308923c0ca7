/*
 * Stores text as UTF-8 that has been checked on the way in, together with a list of attribute runs
 * whose lengths are counted in UTF-16 units, the unit that every index and NSRange here uses. Two
 * helpers convert between the units: utf16Length counts the UTF-16 units in a string, and
 * utf8Offset maps a unit index back to a byte offset. Mutations split runs at the range boundaries
 * with splitAt, edit the runs in between, and then call mergeRuns. mergeRuns drops empty runs and
 * joins neighbours whose attributes are equal, which keeps the run list minimal after each edit.
 */
#include "UIKit/NSAttributedString.h"

#include <algorithm>

namespace {

// Length in bytes of the UTF-8 sequence starting with `lead`; malformed bytes count as one.
std::size_t sequenceLength(unsigned char lead)
{
    // The lead byte's high bits give the length, for example 0xE2 >> 4 is 0xE, giving 3. A stray
    // continuation byte (0x80 to 0xBF) falls through to 1.
    if (lead < 0x80)
        return 1;
    if ((lead >> 5) == 0x6)
        return 2;
    if ((lead >> 4) == 0xE)
        return 3;
    if ((lead >> 3) == 0x1E)
        return 4;
    return 1;
}

bool sameValue(const NSAttributeValue& a, const NSAttributeValue& b)
{
    // Values of different kinds are never equal. Equal indices also guarantee that the std::get
    // below finds the same alternative.
    if (a.index() != b.index())
        return false;
    return std::visit(
        [&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            const T& other = std::get<T>(b);
            // Fonts are equal if they are the same object, or if both are non-null and compare
            // equal. Colours go through UIColorEqual.
            if constexpr (std::is_same_v<T, UIFontRef>)
                return value == other || (value && other && *value == *other);
            else if constexpr (std::is_same_v<T, UIColorRef>)
                return UIColorEqual(value, other);
            else
                return value == other;
        },
        a);
}

bool sameAttributes(const NSAttributes& a, const NSAttributes& b)
{
    if (a.size() != b.size())
        return false;
    // Walks both collections in lockstep, so they match only if they list the same names in the
    // same order with equal values.
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        if (i->first != j->first || !sameValue(i->second, j->second))
            return false;
    }
    return true;
}

}

std::string NSAttributedString::validUTF8(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
        std::size_t n = sequenceLength(byte(i));
        // A lone byte of 0x80 or above, or a sequence cut off by the end of the text, fails
        // immediately.
        bool valid = i + n <= text.size() && !(n == 1 && byte(i) >= 0x80);
        for (std::size_t k = 1; valid && k < n; ++k)
            valid = (byte(i + k) & 0xC0) == 0x80;
        if (valid && n > 1) {
            // Overlong forms, surrogates and values past U+10FFFF are not characters.
            unsigned code = byte(i) & (0x7F >> n);
            for (std::size_t k = 1; k < n; ++k)
                code = (code << 6) | (byte(i + k) & 0x3F);
            static const unsigned smallest[] = { 0, 0, 0x80, 0x800, 0x10000 };
            // For example, C0 80 decodes to 0, which is below the two-byte minimum of 0x80, so it
            // is rejected.
            valid = code >= smallest[n] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        }
        if (valid) {
            result.append(text, i, n);
            i += n;
        } else {
            // Each bad byte becomes one fixed three-byte sequence, and scanning resumes at the
            // next byte. The C0 80 example above therefore yields two of them.
            result += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return result;
}

std::size_t NSAttributedString::utf16Length(const std::string& text)
{
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = std::min(sequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
        // A four-byte sequence needs two UTF-16 units, every shorter one needs one. The min keeps
        // a sequence truncated at the end of the text from overrunning it.
        units += n == 4 ? 2 : 1;
        i += n;
    }
    return units;
}

std::size_t NSAttributedString::utf8Offset(const std::string& text, std::size_t utf16Index)
{
    std::size_t units = 0, i = 0;
    // An index that lands between the two units of a four-byte character moves past the whole
    // character. In "a" followed by such a character, index 2 maps to byte 5. An index past the
    // end returns the byte size of the text.
    while (i < text.size() && units < utf16Index) {
        std::size_t n = std::min(sequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
        units += n == 4 ? 2 : 1;
        i += n;
    }
    return i;
}

NSAttributedString::NSAttributedString(std::string text, NSAttributes attributes)
    : m_text(validUTF8(text))
    , m_length(utf16Length(m_text))
{
    // Empty text gets no runs, so any attributes given with it are dropped.
    if (m_length > 0)
        m_runs.push_back({ m_length, std::move(attributes) });
}

NSAttributedString NSAttributedString::withAttachment(const NSTextAttachmentRef& attachment)
{
    // Produces a single character (three bytes, one UTF-16 unit) whose only attribute is the
    // attachment.
    return NSAttributedString("\xEF\xBF\xBC", { { NSAttributedStringKey::attachment, attachment } });
}

NSRange NSAttributedString::clamped(NSRange range) const
{
    // For example, with a length of 5, {3,10} becomes {3,2} and {7,1} becomes {5,0}.
    if (range.location >= m_length)
        return { m_length, 0 };
    return { range.location, std::min(range.length, m_length - range.location) };
}

NSAttributes NSAttributedString::attributesAt(std::size_t index, NSRange* effectiveRange) const
{
    std::size_t start = 0;
    for (const auto& run : m_runs) {
        // Linear scan. An index at or past the end returns no attributes and sets an empty
        // effective range at the end.
        if (index < start + run.length) {
            if (effectiveRange)
                *effectiveRange = { start, run.length };
            return run.attributes;
        }
        start += run.length;
    }
    if (effectiveRange)
        *effectiveRange = { m_length, 0 };
    return {};
}

void NSAttributedString::enumerateAttributes(const std::function<void(const NSAttributes&, NSRange)>& body) const
{
    std::size_t start = 0;
    for (const auto& run : m_runs) {
        body(run.attributes, { start, run.length });
        start += run.length;
    }
}

NSAttributedString NSAttributedString::attributedSubstring(NSRange range) const
{
    range = clamped(range);
    std::size_t from = utf8Offset(m_text, range.location), to = utf8Offset(m_text, range.end());
    // The constructor rechecks the byte slice and gives it one plain run, which is cleared so only
    // the copied runs remain.
    NSAttributedString result(m_text.substr(from, to - from));
    result.m_runs.clear();
    std::size_t start = 0;
    for (const auto& run : m_runs) {
        // Keeps each run's overlap with the range, so a range ending mid-run gets a shortened copy
        // of that run.
        std::size_t a = std::max(start, range.location), b = std::min(start + run.length, range.end());
        if (a < b)
            result.m_runs.push_back({ b - a, run.attributes });
        start += run.length;
    }
    return result;
}

std::size_t NSAttributedString::splitAt(std::size_t index)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < m_runs.size(); ++i) {
        // Returns the index of the run that starts exactly at the given position, splitting a run
        // when the position falls inside it. With runs [5,3], splitAt(6) gives [5,1,2] and returns
        // 2. A position at or past the end returns the run count.
        if (index == start)
            return i;
        if (index < start + m_runs[i].length) {
            Run tail { start + m_runs[i].length - index, m_runs[i].attributes };
            m_runs[i].length = index - start;
            m_runs.insert(m_runs.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
            return i + 1;
        }
        start += m_runs[i].length;
    }
    return m_runs.size();
}

void NSAttributedString::mergeRuns()
{
    std::vector<Run> merged;
    for (auto& run : m_runs) {
        // Zero-length runs are dropped here, so a split left at a range edge never survives an
        // edit.
        if (run.length == 0)
            continue;
        if (!merged.empty() && sameAttributes(merged.back().attributes, run.attributes))
            merged.back().length += run.length;
        else
            merged.push_back(std::move(run));
    }
    m_runs = std::move(merged);
}

bool NSAttributedString::operator==(const NSAttributedString& other) const
{
    // Compares text and runs exactly. Because mutations merge their runs, equal content normally
    // gives equal run lists.
    if (m_text != other.m_text || m_runs.size() != other.m_runs.size())
        return false;
    for (std::size_t i = 0; i < m_runs.size(); ++i) {
        if (m_runs[i].length != other.m_runs[i].length || !sameAttributes(m_runs[i].attributes, other.m_runs[i].attributes))
            return false;
    }
    return true;
}

void NSMutableAttributedString::addAttribute(const std::string& name, NSAttributeValue value, NSRange range)
{
    addAttributes({ { name, std::move(value) } }, range);
}

void NSMutableAttributedString::addAttributes(const NSAttributes& attributes, NSRange range)
{
    range = clamped(range);
    if (range.length == 0)
        return;
    // The start is split first. The later split at the end only inserts runs at or after the index
    // it returns, so first still names the same run.
    std::size_t first = splitAt(range.location), last = splitAt(range.end());
    for (std::size_t i = first; i < last; ++i) {
        for (const auto& [name, value] : attributes)
            m_runs[i].attributes[name] = value;
    }
    mergeRuns();
}

void NSMutableAttributedString::setAttributes(const NSAttributes& attributes, NSRange range)
{
    range = clamped(range);
    if (range.length == 0)
        return;
    std::size_t first = splitAt(range.location), last = splitAt(range.end());
    for (std::size_t i = first; i < last; ++i)
        m_runs[i].attributes = attributes;
    mergeRuns();
}

void NSMutableAttributedString::removeAttribute(const std::string& name, NSRange range)
{
    range = clamped(range);
    if (range.length == 0)
        return;
    std::size_t first = splitAt(range.location), last = splitAt(range.end());
    for (std::size_t i = first; i < last; ++i)
        m_runs[i].attributes.erase(name);
    mergeRuns();
}

void NSMutableAttributedString::append(const NSAttributedString& other)
{
    // Working from a copy lets other be this same string: its text and runs are read from the copy
    // while this one grows.
    NSMutableAttributedString copy(other);
    m_text += copy.m_text;
    m_length += copy.m_length;
    for (auto& run : copy.m_runs)
        m_runs.push_back(std::move(run));
    mergeRuns();
}

void NSMutableAttributedString::replaceCharacters(NSRange range, const std::string& text)
{
    // A location equal to the length is allowed and appends. Only a location beyond it is ignored.
    if (range.location > m_length)
        return;
    range = clamped(range);
    // The new text takes the attributes of the first replaced character, or of the one before.
    NSAttributes attributes = range.length > 0 ? attributesAt(range.location)
        : range.location > 0                   ? attributesAt(range.location - 1)
                                               : attributesAt(0);
    // The attributes are read before the runs are cut. The runs covering the range are then
    // removed, and the new text goes in as one run in their place.
    std::size_t first = splitAt(range.location), last = splitAt(range.end());
    m_runs.erase(m_runs.begin() + static_cast<std::ptrdiff_t>(first), m_runs.begin() + static_cast<std::ptrdiff_t>(last));
    std::string valid = validUTF8(text);
    std::size_t inserted = utf16Length(valid);
    if (inserted > 0)
        m_runs.insert(m_runs.begin() + static_cast<std::ptrdiff_t>(first), Run { inserted, attributes });
    // Byte offsets come from the old text, because the range is in its coordinates. Replacing "b"
    // in "abc" with "XY", for example, gives "aXYc" with a length of 4, the new run taking the
    // attributes of "b".
    std::size_t from = utf8Offset(m_text, range.location), to = utf8Offset(m_text, range.end());
    m_text.replace(from, to - from, valid);
    m_length = utf16Length(m_text);
    mergeRuns();
}
