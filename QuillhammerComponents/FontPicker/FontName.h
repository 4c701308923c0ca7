#pragma once

#include "UIKit/UIFont.h"

#include <string>
#include <vector>

namespace quillhammer {

// The platform's standard interface font size.
inline constexpr CGFloat systemFontSize = 14;

// Lists of font names that hosts may offer.
struct FontName {
    struct Theme {
        static const std::vector<std::string>& DefaultFonts();
    };
};

// The font a list name stands for on this machine: the face of that exact name, else a face
// fontconfig declares metric-compatible with it ("Arial" as "Liberation Sans"), else the face
// whose family is that name written with spaces or hyphens ("BebasNeue" as "Bebas Neue"). Null
// when none is installed; each missing name is reported once through Log.
UIFontRef fontNamed(const std::string& name, CGFloat size);

}
