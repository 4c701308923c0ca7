/*
 * Maps each EditIconType to a localisation key, an English fallback caption and an image name. The
 * tile's caption and its template icon are both built from that one mapping.
 */
#include "QuillhammerComponents/EditView/EditIconType.h"

#include "QuillhammerComponents/Utils/ComponentsBundle.h"

#include "Foundation/NSBundle.h"

namespace quillhammer {

namespace {

struct Entry {
    const char* key;
    const char* defaultTitle;
    const char* imageName;
};

// There is one row per enumerator. The key and the image name match for every row except
// EditAddText, whose image is "addText".
Entry entry(EditIconType type)
{
    switch (type) {
    case EditIconType::EditColor: return { "editColor", "Color", "editColor" };
    case EditIconType::EditBrightness: return { "editBrightness", "Brightness", "editBrightness" };
    case EditIconType::EditSaturation: return { "editSaturation", "Saturation", "editSaturation" };
    case EditIconType::EditOpacity: return { "editOpacity", "Opacity", "editOpacity" };
    case EditIconType::EditFont: return { "editFont", "Font", "editFont" };
    case EditIconType::EditLetterSpacing: return { "editLetterSpacing", "Spacing", "editLetterSpacing" };
    case EditIconType::EditFontSize: return { "editFontSize", "FontSize", "editFontSize" };
    case EditIconType::EditFontStroke: return { "editFontStroke", "FontStroke", "editFontStroke" };
    case EditIconType::EditAddText: return { "editAddText", "Add Text", "addText" };
    }
    // Reached only for a value outside the listed enumerators, such as an integer cast to the
    // enum.
    return { "", "", "" };
}

}

std::string title(EditIconType type)
{
    auto e = entry(type);
    // Captions come from the main bundle, while icons come from componentsBundle(), so
    // translations live with the host app.
    return NSBundle::mainBundle()->localizedString(e.key, e.defaultTitle);
}

UIImageRef image(EditIconType type)
{
    auto icon = UIImage::imageNamed(entry(type).imageName, componentsBundle());
    // A missing image yields nullptr instead of calling withRenderingMode on nothing.
    return icon ? icon->withRenderingMode(UIImageRenderingMode::AlwaysTemplate) : nullptr;
}

}
