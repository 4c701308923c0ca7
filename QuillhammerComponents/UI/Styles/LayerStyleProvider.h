#pragma once

#include "QuillhammerComponents/UI/Styles/LayerStyle.h"

#include <memory>

namespace quillhammer {

// The standard layer styles. A provider may override the five virtual ones; the four fills are
// fixed. Styles are built from Colors at each call.
class LayerStyleProvider {
public:
    virtual ~LayerStyleProvider() = default;

    virtual LayerStyle primaryButton() const;
    virtual LayerStyle secondaryButton() const;
    virtual LayerStyle disabledButton() const;
    virtual LayerStyle primaryBackground() const;
    virtual LayerStyle secondaryBackground() const;

    static LayerStyle primaryFill();
    static LayerStyle secondaryFill();
    static LayerStyle disabledFill();
    static LayerStyle primaryBackgroundFill();

    // A square fill of `color`: no gradient, no visible shadow, no border.
    static LayerStyle fill(UIColorRef color);
    // The soft shadow under backgrounds, on a clear style.
    static LayerStyle backgroundShadow();
};

class DefaultLayerStyles final : public LayerStyleProvider { };

// The provider in force, initially DefaultLayerStyles.
class LayerStyles {
public:
    static std::shared_ptr<const LayerStyleProvider> provider();
    // Null restores the default provider.
    static void setProvider(std::shared_ptr<const LayerStyleProvider> provider);

    static LayerStyle primaryButton() { return provider()->primaryButton(); }
    static LayerStyle secondaryButton() { return provider()->secondaryButton(); }
    static LayerStyle disabledButton() { return provider()->disabledButton(); }
    static LayerStyle primaryBackground() { return provider()->primaryBackground(); }
    static LayerStyle secondaryBackground() { return provider()->secondaryBackground(); }
    static LayerStyle primaryFill() { return LayerStyleProvider::primaryFill(); }
    static LayerStyle secondaryFill() { return LayerStyleProvider::secondaryFill(); }
    static LayerStyle disabledFill() { return LayerStyleProvider::disabledFill(); }
    static LayerStyle primaryBackgroundFill() { return LayerStyleProvider::primaryBackgroundFill(); }
};

}
