/*
 * Holds the Pango setup shared by the text code. unhintPangoMetrics turns off metric hinting and
 * hint styles and selects gray antialiasing. pangoMeasuringContext keeps one such context per
 * thread over the default Cairo font map, and describeFont turns a UIFont into a Pango description
 * at an absolute size.
 */
#include "UIKit/Text/PangoSupport.h"

#include "UIKit/UIFont.h"

#include <memory>

void unhintPangoMetrics(PangoContext* context)
{
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    // Pango copies the options, so they are destroyed right after.
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
}

PangoContext* pangoMeasuringContext()
{
    struct Deleter {
        void operator()(PangoContext* context) const { g_object_unref(context); }
    };
    // Each thread makes its own context on first use; it is released with g_object_unref when that
    // thread exits.
    thread_local std::unique_ptr<PangoContext, Deleter> context = [] {
        std::unique_ptr<PangoContext, Deleter> made(pango_font_map_create_context(pango_cairo_font_map_get_default()));
        unhintPangoMetrics(made.get());
        return made;
    }();
    return context.get();
}

PangoFontDescription* describeFont(const UIFont& font)
{
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, font.familyName().c_str());
    pango_font_description_set_weight(description, static_cast<PangoWeight>(font.cssWeight()));
    pango_font_description_set_style(description, font.isItalic() ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // The absolute size is in Pango units rather than points scaled by resolution: 17 pt becomes
    // 17 × 1024 = 17408.
    pango_font_description_set_absolute_size(description, font.pointSize() * PANGO_SCALE);
    return description;
}
