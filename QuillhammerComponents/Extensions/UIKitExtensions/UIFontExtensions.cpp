/*
 * Derives a font of the same family with other symbolic traits, stopping the program when no such
 * face exists.
 */
#include "QuillhammerComponents/Extensions/UIKitExtensions/UIFontExtensions.h"

#include "QuillhammerComponents/Utils/FatalError.h"

#include <string>

namespace quillhammer {

UIFontRef withTraits(const UIFont& font, unsigned traits)
{
    auto descriptor = font.fontDescriptor().withSymbolicTraits(traits);
    // A null descriptor and a font that cannot be made from it both end in the fatal error below.
    auto result = descriptor ? UIFont::make(*descriptor, 0) : nullptr;
    if (!result)
        fatalError("the font family " + font.familyName() + " has no face with traits " + std::to_string(traits));
    return result;
}

}
