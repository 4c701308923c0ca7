/*
 * Sets a navigation bar to draw no fill and no hairline of its own, with its buttons tinted like
 * secondary text.
 */
#include "QuillhammerComponents/Navigation/LightNavigationBar.h"

#include "QuillhammerComponents/ColorPicker/ColorProvider.h"

namespace quillhammer {

namespace {

// An image without pixels: no background and no hairline.
UIImageRef emptyImage()
{
    return std::make_shared<UIImage>();
}

}

LightNavigationBar::LightNavigationBar(const CGRect& frame)
    : UINavigationBar(frame)
{
    setTranslucent(true);
    // Empty images replace the bar's background and its shadow line, so the content behind the bar
    // shows through.
    setBackgroundImage(emptyImage());
    setShadowImage(emptyImage());
    setBarTintColor(UIColor::clear());
    setTintColor(Colors::textSecondary());
}

}
