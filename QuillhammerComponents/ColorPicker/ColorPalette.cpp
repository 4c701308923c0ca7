/*
 * Defines the palette accessors declared in the header and builds the default swatch list from
 * them. Each accessor keeps its colour in a function-local static, so the colour is built on the
 * first call and the same object is returned afterwards.
 */
#include "QuillhammerComponents/ColorPicker/ColorPalette.h"

#include "QuillhammerComponents/Extensions/UIKitExtensions/UIColorUtilities.h"

namespace quillhammer {

#define QUILLHAMMER_PALETTE_DEFINE(name, value)        \
    const UIColorRef& ColorPalette::name()             \
    {                                                  \
        static const UIColorRef color = colorFromHex(value); \
        return color;                                  \
    }
QUILLHAMMER_PALETTE(QUILLHAMMER_PALETTE_DEFINE)
#undef QUILLHAMMER_PALETTE_DEFINE

const std::vector<UIColorRef>& Theme::AdobeColors()
{
    static const std::vector<UIColorRef> colors = [] {
        std::vector<UIColorRef> list;
#define QUILLHAMMER_PALETTE_LIST(name, value) list.push_back(ColorPalette::name());
        QUILLHAMMER_PALETTE(QUILLHAMMER_PALETTE_LIST)
#undef QUILLHAMMER_PALETTE_LIST
        list.erase(list.begin()); // Dark
        // The palette has 42 entries. Erasing the first leaves 41, and inserting two more gives
        // 43: FaluRed, black, white, Razzmatazz, then the rest in macro order.
        list.insert(list.begin() + 1, { UIColor::black(), UIColor::white() });
        return list;
    }();
    return colors;
}

}
