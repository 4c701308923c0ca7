#pragma once

#include "UIKit/UIColor.h"

#include <memory>
#include <vector>

namespace quillhammer {

// The named colours components take theirs from. Every requirement has a default; a provider
// overrides the ones it wants. Each call builds a new colour.
class ColorProvider {
public:
    virtual ~ColorProvider() = default;

    virtual UIColorRef actionPrimary() const;
    virtual std::vector<UIColorRef> actionPrimaryGradients() const;
    virtual UIColorRef actionSecondary() const;
    virtual UIColorRef actionTertiary() const;
    virtual UIColorRef backgroundPrimary() const;
    virtual UIColorRef backgroundSecondary() const;
    virtual UIColorRef backgroundTertiary() const;
    virtual UIColorRef textPrimary() const;
    virtual UIColorRef textSecondary() const;
    virtual UIColorRef textTertiary() const;
};

class DefaultColorProvider final : public ColorProvider { };

// The provider in force, application-wide; it starts as DefaultColorProvider and each read asks
// the provider in force at that moment.
class Colors {
public:
    static std::shared_ptr<const ColorProvider> provider();
    // Null restores the default provider.
    static void setProvider(std::shared_ptr<const ColorProvider> provider);

    static UIColorRef actionPrimary() { return provider()->actionPrimary(); }
    static std::vector<UIColorRef> actionPrimaryGradients() { return provider()->actionPrimaryGradients(); }
    static UIColorRef actionSecondary() { return provider()->actionSecondary(); }
    static UIColorRef actionTertiary() { return provider()->actionTertiary(); }
    static UIColorRef backgroundPrimary() { return provider()->backgroundPrimary(); }
    static UIColorRef backgroundSecondary() { return provider()->backgroundSecondary(); }
    static UIColorRef backgroundTertiary() { return provider()->backgroundTertiary(); }
    static UIColorRef textPrimary() { return provider()->textPrimary(); }
    static UIColorRef textSecondary() { return provider()->textSecondary(); }
    static UIColorRef textTertiary() { return provider()->textTertiary(); }
};

}
