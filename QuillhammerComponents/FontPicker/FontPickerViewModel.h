#pragma once

#include <string>

namespace quillhammer {

// One row of the font picker: the name the font is asked for by.
struct FontPickerViewModel {
    std::string name;
    bool operator==(const FontPickerViewModel&) const = default;
};

}
