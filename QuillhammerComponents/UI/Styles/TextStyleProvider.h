#pragma once

#include "QuillhammerComponents/UI/Styles/TextStyle.h"

#include <memory>

namespace quillhammer {

// The standard text styles, named after the platform's dynamic-type styles: Colors::textPrimary
// in the preferred font, left aligned, fetched at each call. A provider may override the seven
// virtual ones; title3 is fixed.
class TextStyleProvider {
public:
    virtual ~TextStyleProvider() = default;

    virtual TextStyle largeTitle() const;
    virtual TextStyle title1() const;
    virtual TextStyle title2() const;
    virtual TextStyle headline() const;
    virtual TextStyle subheadline() const;
    virtual TextStyle body() const;
    virtual TextStyle caption1() const;

    static TextStyle title3();
    static TextStyle standard(UIFontTextStyle textStyle);
};

class DefaultTextStyles final : public TextStyleProvider { };

// The provider in force, initially DefaultTextStyles.
class TextStyles {
public:
    static std::shared_ptr<const TextStyleProvider> provider();
    // Null restores the default provider.
    static void setProvider(std::shared_ptr<const TextStyleProvider> provider);

    static TextStyle largeTitle() { return provider()->largeTitle(); }
    static TextStyle title1() { return provider()->title1(); }
    static TextStyle title2() { return provider()->title2(); }
    static TextStyle title3() { return TextStyleProvider::title3(); }
    static TextStyle headline() { return provider()->headline(); }
    static TextStyle subheadline() { return provider()->subheadline(); }
    static TextStyle body() { return provider()->body(); }
    static TextStyle caption1() { return provider()->caption1(); }
};

}
