/*
 * Builds the default dynamic-type text styles and routes the application-wide choice of style
 * provider through ProviderInForce. Every style is built fresh from the platform's preferred font
 * and the current primary text colour. A later change to either therefore shows up at the next
 * call, not in styles already handed out.
 */
#include "QuillhammerComponents/UI/Styles/TextStyleProvider.h"

#include "QuillhammerComponents/ColorPicker/ColorProvider.h"
#include "QuillhammerComponents/Utils/ProviderInForce.h"

namespace quillhammer {

TextStyle TextStyleProvider::standard(UIFontTextStyle textStyle)
{
    return { Colors::textPrimary(), UIFont::preferredFontForTextStyle(textStyle), NSTextAlignment::Left };
}

TextStyle TextStyleProvider::largeTitle() const { return standard(UIFontTextStyle::LargeTitle); }
TextStyle TextStyleProvider::title1() const { return standard(UIFontTextStyle::Title1); }
TextStyle TextStyleProvider::title2() const { return standard(UIFontTextStyle::Title2); }
TextStyle TextStyleProvider::title3() { return standard(UIFontTextStyle::Title3); }
TextStyle TextStyleProvider::headline() const { return standard(UIFontTextStyle::Headline); }
TextStyle TextStyleProvider::subheadline() const { return standard(UIFontTextStyle::Subheadline); }
TextStyle TextStyleProvider::body() const { return standard(UIFontTextStyle::Body); }
TextStyle TextStyleProvider::caption1() const { return standard(UIFontTextStyle::Caption1); }

// Returns a shared reference taken under the holder's lock; a caller keeps the provider it got
// even if setProvider replaces it afterwards.
std::shared_ptr<const TextStyleProvider> TextStyles::provider() { return ProviderInForce<TextStyleProvider, DefaultTextStyles>::get(); }

void TextStyles::setProvider(std::shared_ptr<const TextStyleProvider> provider)
{
    ProviderInForce<TextStyleProvider, DefaultTextStyles>::set(std::move(provider));
}

}
