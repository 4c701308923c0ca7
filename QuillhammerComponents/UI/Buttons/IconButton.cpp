/*
 * Resolves each icon button kind to a layer style, tint and image: close and back use a clear
 * fill, the primary text colour and template images from the framework's bundle. make sets tint
 * and image once, layoutSubviews reapplies the kind's style rounded to a circle, and
 * setHighlighted fades the button.
 */
#include "QuillhammerComponents/UI/Buttons/IconButton.h"

#include "QuillhammerComponents/ColorPicker/ColorProvider.h"
#include "QuillhammerComponents/UI/Styles/LayerStyleProvider.h"
#include "QuillhammerComponents/UI/Styles/UIViewLayerStyle.h"
#include "QuillhammerComponents/Utils/ComponentsBundle.h"
#include "QuillhammerComponents/Utils/FatalError.h"

namespace quillhammer {

namespace {

LayerStyle clearIconStyle() { return LayerStyleProvider::fill(UIColor::clear()); }

UIImageRef frameworkIcon(const char* name)
{
    // A missing image stops the program; template rendering lets the button's tint colour it.
    auto image = UIImage::imageNamed(name, componentsBundle());
    if (!image)
        fatalError(std::string("the framework's image \"") + name + "\" is missing");
    return image->withRenderingMode(UIImageRenderingMode::AlwaysTemplate);
}

}

IconButton::Kind IconButton::Kind::custom(LayerStyle layerStyle, UIColorRef tintColor, UIImageRef image)
{
    Kind kind(Case::Custom);
    kind.m_layerStyle = std::move(layerStyle);
    kind.m_tintColor = std::move(tintColor);
    kind.m_image = std::move(image);
    return kind;
}

IconButton::Kind IconButton::Kind::close() { return Kind(Case::Close); }
IconButton::Kind IconButton::Kind::back() { return Kind(Case::Back); }

LayerStyle IconButton::Kind::layerStyle() const { return m_case == Case::Custom ? *m_layerStyle : clearIconStyle(); }
UIColorRef IconButton::Kind::tintColor() const { return m_case == Case::Custom ? m_tintColor : Colors::textPrimary(); }

UIImageRef IconButton::Kind::image() const
{
    switch (m_case) {
    case Case::Custom: return m_image;
    case Case::Close: return frameworkIcon("close");
    case Case::Back: return frameworkIcon("back");
    }
    // Reached only for a value outside the three cases.
    return nullptr;
}

IconButton::IconButton(Token, Kind kind, Size size)
    : UIButton({ { 0, 0 }, size.cg() })
    , m_kind(std::move(kind))
    , m_size(size)
{
}

std::shared_ptr<IconButton> IconButton::make(Kind kind, Size size)
{
    auto button = std::make_shared<IconButton>(Token {}, std::move(kind), size);
    // With the system's pressed image adjustment off, the alpha in setHighlighted is the only
    // pressed look.
    button->setAdjustsImageWhenHighlighted(false);
    button->setTintColor(button->m_kind.tintColor());
    button->setImage(button->m_kind.image(), UIControlStateNormal);
    return button;
}

void IconButton::layoutSubviews()
{
    UIButton::layoutSubviews();
    // The radius is half the Size's side, not of the bounds: 16 for a medium button of 32.
    auto circle = m_kind.layerStyle().with(CornerRadius(kCALayerAllCorners, intrinsicContentSize().height * 0.5));
    setLayerStyle(*this, circle, false);
}

void IconButton::setHighlighted(bool highlighted)
{
    UIButton::setHighlighted(highlighted);
    // Selected counts too, so a selected button stays at 0.85 alpha after release.
    UIView::animate(0.1, [this] { setAlpha(state() & (UIControlStateHighlighted | UIControlStateSelected) ? pressedAlpha : 1); });
}

}
