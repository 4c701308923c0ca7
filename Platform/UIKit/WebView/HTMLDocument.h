#pragma once

#include "CoreGraphics/CGContext.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// A web page parsed and laid out with litehtml, drawn with Cairo and Pango. One CSS pixel is
// one point. Resources the page names (style sheets, images) are asked from `fetch` by absolute
// address; it returns their bytes or nothing.
class HTMLDocument {
public:
    using Fetch = std::function<std::optional<std::string>(const std::string& url)>;

    // Broken HTML is parsed the way browsers repair it; invalid UTF-8 is repaired first.
    static std::unique_ptr<HTMLDocument> make(const std::string& html, const std::string& baseURL, Fetch fetch);
    ~HTMLDocument();

    // Lays the page out for a viewport `width` points wide; returns the page's size.
    CGSize layout(CGFloat width, CGFloat viewportHeight);
    CGSize size() const;
    // Draws the part of the page in `visible` (page coordinates) with the page's origin at `origin`.
    void draw(CGContext& context, const CGRect& visible, CGPoint origin);
    // The absolute address of the link at a point of the page, if any.
    std::optional<std::string> linkAt(CGPoint point);
    // The top of the element with this id (for "#fragment" links).
    std::optional<CGFloat> anchorTop(const std::string& identifier);
    const std::string& title() const;
    const std::string& baseURL() const;

private:
    struct Private;
    explicit HTMLDocument(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};
