/*
 * Declares the named palette colours and the default swatch list. One X-macro holds every name and
 * hexadecimal value. The header expands it into static accessor declarations. The matching source
 * file expands it twice: once into the accessor definitions, and once into the ordered list that
 * the swatch strip shows by default.
 */
#pragma once

#include "UIKit/UIColor.h"

#include <vector>

namespace quillhammer {

// Named colours, each made once on first use.
struct ColorPalette {
// Each X(name, value) pair becomes an accessor, a definition and a default swatch. Their order
// here is the swatches' order, so the first entry is the one the default list drops.
#define QUILLHAMMER_PALETTE(X) \
    X(Dark, 0x292929) X(FaluRed, 0x80191E) X(Razzmatazz, 0xF4195C) X(ColdTurkey, 0xCAACA8) X(Rust, 0xA53201) \
    X(Sangria, 0xA33200) X(SafetyOrange, 0xF86001) X(BrandyPunch, 0xB87D4A) X(Tenne, 0xA45701) X(DarkOrange, 0xFF9301) \
    X(HarvestGold, 0xE5B25D) X(Supernova, 0xFFB627) X(Olive, 0x9E8200) X(Gold, 0xFFD400) X(GoldenYellow, 0xFFE200) \
    X(Goldenrod, 0xC0DA74) X(Bahia, 0xA5D51E) X(OliveClair, 0x689000) X(OliveClair2, 0x578600) X(DeYork, 0x88D498) \
    X(PigmentGreen, 0x04A044) X(Malachite, 0x05C764) X(Turquoise, 0x57E39E) X(TropicalRainForest, 0x007B5B) \
    X(CaribbeanGreen, 0x07C39A) X(SurfieGreen, 0x007675) X(DeepSkyBlue, 0x00B7FE) X(BlueLagoon, 0x00588B) \
    X(EastBay, 0x4A4D69) X(CeruleanBlue, 0x2E3BD7) X(NeonBlue, 0x5947FF) X(Navy, 0x0A005A) X(Ultramarine, 0x18069B) \
    X(HanPurple, 0x3201FF) X(Christalle, 0x44174E) X(Indigo, 0x370042) X(Indigo2, 0x200026) X(TaupeGrey, 0x998C98) \
    X(Castro, 0x3B1F2B) X(Razzmataz, 0xD8084D) X(Burgundy, 0x8F002B) X(FreeSpeechRed, 0xBE0005)
#define QUILLHAMMER_PALETTE_DECLARE(name, value) static const UIColorRef& name();
    QUILLHAMMER_PALETTE(QUILLHAMMER_PALETTE_DECLARE)
#undef QUILLHAMMER_PALETTE_DECLARE
};

// The default swatch list: every palette colour but Dark, with black and white second and third.
struct Theme {
    // Returns the same vector on every call. It is built on the first call from the palette
    // accessors.
    static const std::vector<UIColorRef>& AdobeColors();
};

}
