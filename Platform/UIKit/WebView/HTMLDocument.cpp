/*
 * Parses an HTML string with litehtml, then lays it out and draws it through Cairo and Pango, and
 * answers link and anchor queries. `HTMLDocument::make` builds a `Container`, the callback object
 * litehtml uses for fonts, images, stylesheets, drawing, clipping and viewport metrics, and parses
 * the text against one process-wide context loaded with the default stylesheet. `layout` must run
 * before `draw`, `size`, `linkAt` or `anchorTop` give meaningful results. Fonts, images and the
 * clip stack live in the container, and the container outlives the parsed document.
 */
#include "UIKit/WebView/HTMLDocument.h"

#include "UIKit/NSAttributedString.h"
#include "UIKit/Text/PangoSupport.h"
#include "UIKit/UIImage.h"
#include "UIKit/WebView/DefaultStyleSheet.h"
#include "UIKit/WebView/URLResolution.h"

#include <litehtml.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace {

// Everything litehtml's font handle stands for: the Pango description, a layout reused for
// measuring and drawing, the CSS decoration bits, and pixel ascent and descent rounded up.
struct Font {
    PangoFontDescription* description { nullptr };
    PangoLayout* layout { nullptr };
    unsigned decoration { 0 };
    int ascent { 0 };
    int descent { 0 };
};

// Converts litehtml's integer box to a `CGRect`.
CGRect rectOf(const litehtml::position& p) { return { CGFloat(p.x), CGFloat(p.y), CGFloat(p.width), CGFloat(p.height) }; }

// Scales 0–255 channels to Cairo's 0–1 range, so 255 becomes 1.0 and 128 about 0.502.
void setColor(cairo_t* cr, const litehtml::web_color& color)
{
    cairo_set_source_rgba(cr, color.red / 255.0, color.green / 255.0, color.blue / 255.0, color.alpha / 255.0);
}

// Strips whitespace and both quote kinds from both ends, so `" 'Open Sans' "` becomes `Open Sans`.
std::string trimmed(std::string text)
{
    auto notSpace = [](unsigned char c) { return !std::isspace(c) && c != '"' && c != '\''; };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
    text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
    return text;
}

// A CSS font family list: the first installed family, with the generic names mapped to
// installed ones.
std::string familyFor(const std::string& list)
{
    // Walks the comma-separated entries in order. For example, `"'Helvetica Neue', Arial, serif"`
    // returns the first of the two named families that is installed, matched without regard to
    // case, and otherwise `DejaVu Serif`. An empty list, or one where nothing matches, falls back
    // to `DejaVu Sans`.
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t comma = list.find(',', start);
        std::string name = trimmed(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (lower == "serif")
            return "DejaVu Serif";
        if (lower == "monospace")
            return "DejaVu Sans Mono";
        if (lower == "sans-serif" || lower == "system-ui" || lower == "-apple-system")
            return "DejaVu Sans";
        if (!name.empty()) {
            PangoFontFamily** families = nullptr;
            int count = 0;
            pango_font_map_list_families(pango_cairo_font_map_get_default(), &families, &count);
            bool found = false;
            for (int i = 0; i < count && !found; ++i)
                found = g_ascii_strcasecmp(pango_font_family_get_name(families[i]), name.c_str()) == 0;
            g_free(families);
            if (found)
                return name;
        }
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return "DejaVu Sans";
}

// Supplies litehtml with everything platform-specific. The `hdc` value litehtml passes to the draw
// calls is the `CGContext` pointer given to `HTMLDocument::draw`.
class Container final : public litehtml::document_container {
public:
    Container(std::string baseURL, HTMLDocument::Fetch fetch)
        : m_baseURL(std::move(baseURL))
        , m_fetch(std::move(fetch))
    {
    }
    ~Container()
    {
        for (auto& font : m_fonts) {
            if (font.description)
                pango_font_description_free(font.description);
            if (font.layout)
                g_object_unref(font.layout);
        }
    }

    // Viewport size in points, used for the client rectangle and media queries. `layout`
    // overwrites these defaults before each render.
    CGFloat viewportWidth { 390 };
    CGFloat viewportHeight { 844 };
    std::string title;
    // Set only by `on_anchor_click` during a simulated click, and read and cleared by `linkAt`.
    std::optional<std::string> clickedLink;

    const std::string& baseURL() const { return m_baseURL; }

    // The handle is the font's 1-based position in `m_fonts`, so 0 never names a font. A null face
    // name goes through `familyFor` and ends up as the default family. Weight is clamped to
    // 100–900, and size is at least 1px.
    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight, litehtml::font_style italic,
        unsigned int decoration, litehtml::font_metrics* fm) override
    {
        Font font;
        font.description = pango_font_description_new();
        pango_font_description_set_family(font.description, familyFor(faceName ? faceName : "").c_str());
        pango_font_description_set_weight(font.description, static_cast<PangoWeight>(std::clamp(weight, 100, 900)));
        pango_font_description_set_style(font.description, italic == litehtml::fontStyleItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        pango_font_description_set_absolute_size(font.description, std::max(1, size) * PANGO_SCALE);
        font.decoration = decoration;
        font.layout = pango_layout_new(pangoMeasuringContext());
        pango_layout_set_font_description(font.layout, font.description);
        PangoFontMetrics* metrics = pango_context_get_metrics(pangoMeasuringContext(), font.description, nullptr);
        font.ascent = PANGO_PIXELS_CEIL(pango_font_metrics_get_ascent(metrics));
        font.descent = PANGO_PIXELS_CEIL(pango_font_metrics_get_descent(metrics));
        if (fm) {
            fm->ascent = font.ascent;
            fm->descent = font.descent;
            fm->height = font.ascent + font.descent;
            // No x-height is measured; half the ascent is used, at least 1px. With ascent 15, the
            // x-height is 7.
            fm->x_height = std::max(1, font.ascent / 2);
            fm->draw_spaces = decoration != litehtml::font_decoration_none;
        }
        pango_font_metrics_unref(metrics);
        m_fonts.push_back(font);
        return static_cast<litehtml::uint_ptr>(m_fonts.size());
    }

    // Fonts are freed only when the container is destroyed, so handles stay valid for the
    // container's whole life.
    void delete_font(litehtml::uint_ptr) override { }

    Font* font(litehtml::uint_ptr handle)
    {
        if (handle == 0 || handle > m_fonts.size())
            return nullptr;
        return &m_fonts[handle - 1];
    }

    // Returns the rounded-up logical width of the text in pixels, or 0 for an unknown handle or
    // null text.
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr handle) override
    {
        Font* f = font(handle);
        if (!f || !text)
            return 0;
        pango_layout_set_text(f->layout, text, -1);
        PangoRectangle logical;
        pango_layout_get_extents(f->layout, nullptr, &logical);
        return PANGO_PIXELS_CEIL(logical.width);
    }

    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr handle, litehtml::web_color color,
        const litehtml::position& pos) override
    {
        Font* f = font(handle);
        auto* context = reinterpret_cast<CGContext*>(hdc);
        if (!f || !text || !context)
            return;
        cairo_t* cr = context->cairo();
        cairo_save(cr);
        applyClip(cr);
        setColor(cr, color);
        pango_layout_set_text(f->layout, text, -1);
        int baseline = pango_layout_get_baseline(f->layout);
        // litehtml gives the top of the line box, and the baseline sits ascent pixels below it.
        // Moving the layout up by Pango's own baseline lines the two up. With ascent 15 and a
        // Pango baseline of 14px, the layout starts at `pos.y + 1`.
        CGFloat top = pos.y + f->ascent - static_cast<CGFloat>(baseline) / PANGO_SCALE;
        cairo_move_to(cr, pos.x, top);
        pango_cairo_show_layout(cr, f->layout);
        // Decorations are 1px filled bars across the text width: an underline 1px below the
        // baseline, a strike-through at 65% of the ascent from the top, and an overline at the
        // top.
        CGFloat width = text_width(text, handle);
        auto line = [&](CGFloat y) {
            cairo_rectangle(cr, pos.x, y, width, 1);
            cairo_fill(cr);
        };
        if (f->decoration & litehtml::font_decoration_underline)
            line(pos.y + f->ascent + 1);
        if (f->decoration & litehtml::font_decoration_linethrough)
            line(pos.y + f->ascent * 0.65);
        if (f->decoration & litehtml::font_decoration_overline)
            line(pos.y);
        cairo_restore(cr);
    }

    // Integer arithmetic: 12pt gives 16px, and 10pt gives 13px.
    int pt_to_px(int pt) const override { return pt * 4 / 3; }
    int get_default_font_size() const override { return 16; }
    const litehtml::tchar_t* get_default_font_name() const override { return "sans-serif"; }

    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override
    {
        auto* context = reinterpret_cast<CGContext*>(hdc);
        if (!context)
            return;
        cairo_t* cr = context->cairo();
        cairo_save(cr);
        applyClip(cr);
        setColor(cr, marker.color);
        CGRect box = rectOf(marker.pos);
        switch (marker.marker_type) {
        case litehtml::list_style_type_circle:
            cairo_set_line_width(cr, 1);
            // The radius is reduced by half the 1px line width so the stroke stays inside the
            // marker box.
            cairo_arc(cr, box.midX(), box.midY(), box.width() / 2 - 0.5, 0, 2 * M_PI);
            cairo_stroke(cr);
            break;
        case litehtml::list_style_type_square:
            cairo_rectangle(cr, box.minX(), box.minY(), box.width(), box.height());
            cairo_fill(cr);
            break;
        case litehtml::list_style_type_none:
            break;
        case litehtml::list_style_type_disc:
            cairo_arc(cr, box.midX(), box.midY(), box.width() / 2, 0, 2 * M_PI);
            cairo_fill(cr);
            break;
        default: {
            // Numbered: the number and a full stop, right-aligned before the item.
            std::string number = std::to_string(marker.index) + ".";
            if (Font* f = font(marker.font)) {
                pango_layout_set_text(f->layout, number.c_str(), -1);
                PangoRectangle logical;
                pango_layout_get_extents(f->layout, nullptr, &logical);
                CGFloat width = static_cast<CGFloat>(logical.width) / PANGO_SCALE;
                int baseline = pango_layout_get_baseline(f->layout);
                // The right edge of the number meets the box's right edge, and its baseline sits
                // on the box's bottom.
                cairo_move_to(cr, box.maxX() - width, box.maxY() - static_cast<CGFloat>(baseline) / PANGO_SCALE);
                pango_cairo_show_layout(cr, f->layout);
            }
            break;
        }
        }
        cairo_restore(cr);
    }

    // Resolves the element's base URL against the document base first, then the source against
    // that. An empty or null base uses the document base alone.
    std::string absolute(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl) const
    {
        std::string base = baseurl && *baseurl ? resolveURLReference(m_baseURL, baseurl) : m_baseURL;
        return resolveURLReference(base, src ? src : "");
    }

    // Caches by absolute URL, including failures stored as null images, so each URL is fetched at
    // most once per document.
    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool) override
    {
        std::string url = absolute(src, baseurl);
        if (m_images.count(url))
            return;
        UIImageRef image;
        if (auto bytes = m_fetch ? m_fetch(url) : std::nullopt)
            image = UIImage::makeWithData(UIImage::Data(bytes->begin(), bytes->end()));
        m_images[url] = image;
    }

    UIImageRef image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl) const
    {
        auto found = m_images.find(absolute(src, baseurl));
        return found == m_images.end() ? nullptr : found->second;
    }

    // An image that is not cached or failed to load reports 0×0.
    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) override
    {
        sz.width = sz.height = 0;
        if (auto found = image(src, baseurl)) {
            sz.width = static_cast<int>(std::lround(found->size().width));
            sz.height = static_cast<int>(std::lround(found->size().height));
        }
    }

    // Clips everything to the background's clip box. The colour is painted only when it is not
    // fully transparent.
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override
    {
        auto* context = reinterpret_cast<CGContext*>(hdc);
        if (!context)
            return;
        cairo_t* cr = context->cairo();
        cairo_save(cr);
        applyClip(cr);
        CGRect clip = rectOf(bg.clip_box);
        cairo_rectangle(cr, clip.minX(), clip.minY(), clip.width(), clip.height());
        cairo_clip(cr);
        if (bg.color.alpha > 0) {
            setColor(cr, bg.color);
            cairo_paint(cr);
        }
        if (!bg.image.empty()) {
            if (auto picture = image(bg.image.c_str(), bg.baseurl.c_str())) {
                // The image is drawn at its given position and size through `CGContext` instead of
                // raw Cairo, inside its own saved state. This happens only when both dimensions
                // are positive.
                CGRect box { CGFloat(bg.position_x), CGFloat(bg.position_y), CGFloat(bg.image_size.width), CGFloat(bg.image_size.height) };
                if (box.width() > 0 && box.height() > 0) {
                    cairo_restore(cr);
                    context->saveGState();
                    context->clip(clip);
                    context->draw(*picture->cgImage(), box);
                    context->restoreGState();
                    return;
                }
            }
        }
        cairo_restore(cr);
    }

    // Each side with positive width and a visible style is filled as a solid rectangle along the
    // box edge, whatever its style. Corners are filled by both adjoining sides.
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& draw_pos, bool) override
    {
        auto* context = reinterpret_cast<CGContext*>(hdc);
        if (!context)
            return;
        cairo_t* cr = context->cairo();
        cairo_save(cr);
        applyClip(cr);
        CGRect box = rectOf(draw_pos);
        auto side = [&](const litehtml::border& border, CGRect rect) {
            if (border.width <= 0 || border.style == litehtml::border_style_none || border.style == litehtml::border_style_hidden)
                return;
            setColor(cr, border.color);
            cairo_rectangle(cr, rect.minX(), rect.minY(), rect.width(), rect.height());
            cairo_fill(cr);
        };
        side(borders.top, { box.minX(), box.minY(), box.width(), CGFloat(borders.top.width) });
        side(borders.bottom, { box.minX(), box.maxY() - borders.bottom.width, box.width(), CGFloat(borders.bottom.width) });
        side(borders.left, { box.minX(), box.minY(), CGFloat(borders.left.width), box.height() });
        side(borders.right, { box.maxX() - borders.right.width, box.minY(), CGFloat(borders.right.width), box.height() });
        cairo_restore(cr);
    }

    void set_caption(const litehtml::tchar_t* caption) override { title = caption ? caption : ""; }
    void set_base_url(const litehtml::tchar_t* base) override
    {
        if (base && *base)
            m_baseURL = resolveURLReference(m_baseURL, base);
    }
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override { }
    // Stores the link resolved against the current base so `linkAt` can return it.
    void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr&) override
    {
        if (url)
            clickedLink = resolveURLReference(m_baseURL, url);
    }
    void set_cursor(const litehtml::tchar_t*) override { }

    // Upper- and lowercase conversion handles UTF-8. Capitalize changes only a leading ASCII
    // lowercase letter of the given text.
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override
    {
        if (tt == litehtml::text_transform_uppercase || tt == litehtml::text_transform_lowercase) {
            gchar* changed = tt == litehtml::text_transform_uppercase ? g_utf8_strup(text.c_str(), -1) : g_utf8_strdown(text.c_str(), -1);
            text = changed;
            g_free(changed);
        } else if (tt == litehtml::text_transform_capitalize && !text.empty() && text[0] >= 'a' && text[0] <= 'z') {
            text[0] = static_cast<char>(text[0] - 'a' + 'A');
        }
    }

    // A failed or missing fetch leaves the import text unchanged. The base URL becomes the
    // stylesheet's own address either way, so relative references inside it resolve against it.
    void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override
    {
        std::string absoluteURL = absolute(url.c_str(), baseurl.c_str());
        if (auto bytes = m_fetch ? m_fetch(absoluteURL) : std::nullopt)
            text = NSAttributedString::validUTF8(*bytes);
        baseurl = absoluteURL;
    }

    // Clips form a stack, and each draw call intersects all active clips. The border radii are
    // ignored, so clipping is rectangular.
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool, bool) override { m_clips.push_back(pos); }
    void del_clip() override
    {
        if (!m_clips.empty())
            m_clips.pop_back();
    }

    void applyClip(cairo_t* cr) const
    {
        for (const auto& clip : m_clips) {
            cairo_rectangle(cr, clip.x, clip.y, clip.width, clip.height);
            cairo_clip(cr);
        }
    }

    void get_client_rect(litehtml::position& client) const override
    {
        client.x = 0;
        client.y = 0;
        client.width = static_cast<int>(viewportWidth);
        client.height = static_cast<int>(viewportHeight);
    }

    // Returning null leaves litehtml to create its own element for every tag.
    std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t*, const litehtml::string_map&,
        const std::shared_ptr<litehtml::document>&) override
    {
        return nullptr;
    }

    // Reports a colour screen of the viewport's size at 96 dpi, for media query matching.
    void get_media_features(litehtml::media_features& media) const override
    {
        media.type = litehtml::media_type_screen;
        media.width = media.device_width = static_cast<int>(viewportWidth);
        media.height = media.device_height = static_cast<int>(viewportHeight);
        media.color = 8;
        media.monochrome = 0;
        media.color_index = 256;
        media.resolution = 96;
    }

    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override
    {
        language = "en";
        culture.clear();
    }

private:
    std::string m_baseURL;
    HTMLDocument::Fetch m_fetch;
    std::vector<Font> m_fonts;
    std::map<std::string, UIImageRef> m_images;
    std::vector<litehtml::position> m_clips;
};

// Created once and never freed, so every document shares the master stylesheet loaded from
// `defaultStyleSheet`.
litehtml::context& sharedContext()
{
    static litehtml::context* context = [] {
        auto* made = new litehtml::context;
        made->load_master_stylesheet(defaultStyleSheet);
        return made;
    }();
    return *context;
}

}

// Owns the container separately from the document so that the container's address, handed to
// litehtml, stays fixed.
struct HTMLDocument::Private {
    std::unique_ptr<Container> container;
    litehtml::document::ptr document;
    CGSize size {};
};

HTMLDocument::HTMLDocument(std::unique_ptr<Private> p) : d(std::move(p)) { }
HTMLDocument::~HTMLDocument()
{
    // The document refers to its container to the end.
    d->document.reset();
}

// The HTML is made valid UTF-8 before parsing. The result is null if litehtml returns no document.
std::unique_ptr<HTMLDocument> HTMLDocument::make(const std::string& html, const std::string& baseURL, Fetch fetch)
{
    auto p = std::make_unique<Private>();
    p->container = std::make_unique<Container>(baseURL, std::move(fetch));
    std::string text = NSAttributedString::validUTF8(html);
    p->document = litehtml::document::createFromUTF8(text.c_str(), p->container.get(), &sharedContext());
    if (!p->document)
        return nullptr;
    return std::unique_ptr<HTMLDocument>(new HTMLDocument(std::move(p)));
}

// Width and height are each at least 1. The resulting width never falls below the requested width
// but grows with wider content: a 390-wide request with 500px of content gives width 500.
CGSize HTMLDocument::layout(CGFloat width, CGFloat viewportHeight)
{
    d->container->viewportWidth = std::max<CGFloat>(1, width);
    d->container->viewportHeight = std::max<CGFloat>(1, viewportHeight);
    if (d->document->media_changed())
        d->document->render(static_cast<int>(width));
    d->document->render(static_cast<int>(std::max<CGFloat>(1, width)));
    d->size = { std::max<CGFloat>(width, d->document->width()), CGFloat(d->document->height()) };
    return d->size;
}

CGSize HTMLDocument::size() const { return d->size; }

// Rounds the visible rectangle outward by flooring its origin and adding 1 to each rounded-up
// size. For example, (10.5, 20.2, 100.3, 50) becomes (10, 20, 102, 51), so partly covered pixels
// are still drawn.
void HTMLDocument::draw(CGContext& context, const CGRect& visible, CGPoint origin)
{
    litehtml::position clip(static_cast<int>(std::floor(visible.minX())), static_cast<int>(std::floor(visible.minY())),
        static_cast<int>(std::ceil(visible.width())) + 1, static_cast<int>(std::ceil(visible.height())) + 1);
    d->document->draw(reinterpret_cast<litehtml::uint_ptr>(&context), static_cast<int>(origin.x), static_cast<int>(origin.y), &clip);
}

// Simulates a press and release at the point. Any anchor click sets `clickedLink`, which is
// returned and cleared, so a point over no link gives nothing.
std::optional<std::string> HTMLDocument::linkAt(CGPoint point)
{
    d->container->clickedLink.reset();
    litehtml::position::vector redraw;
    int x = static_cast<int>(point.x), y = static_cast<int>(point.y);
    d->document->on_lbutton_down(x, y, x, y, redraw);
    d->document->on_lbutton_up(x, y, x, y, redraw);
    return std::exchange(d->container->clickedLink, std::nullopt);
}

// Tries the identifier as an element id, then as a named anchor, and returns the first match's
// top. An exception from either selector is swallowed and the next one is tried.
std::optional<CGFloat> HTMLDocument::anchorTop(const std::string& identifier)
{
    if (identifier.empty() || !d->document->root())
        return std::nullopt;
    for (const std::string& selector : { "#" + identifier, "a[name=\"" + identifier + "\"]" }) {
        try {
            if (auto element = d->document->root()->select_one(selector))
                return CGFloat(element->get_placement().y);
        } catch (...) {
        }
    }
    return std::nullopt;
}

// Both return references into the container, which stay valid while this document exists.
const std::string& HTMLDocument::title() const { return d->container->title; }
const std::string& HTMLDocument::baseURL() const { return d->container->baseURL(); }
