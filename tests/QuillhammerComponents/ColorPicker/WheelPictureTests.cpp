/*
 * Renders the wheel in three prepared states at scale 2 onto white. Each picture is compared with
 * a PNG named after its case in WHEEL_GOLDEN_DIR, and WHEEL_ACCEPT is the variable that switches
 * expectMatchesGolden to writing the picture instead.
 */
#include "QuillhammerComponents/ColorPicker/ChromaColorPicker/ChromaColorPicker.h"

#include "GoldenPicture.h"

#include "Foundation/Clock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace quillhammer;

// The wheel against reviewed pictures at scale 2. To accept a new look after reviewing it, run
// with WHEEL_ACCEPT=1 set, which writes the pictures made now into golden/.
TEST(WheelPictures, MatchTheirReviewedPictures)
{
    struct Case {
        const char* name;
        std::function<void(ChromaColorPicker&)> prepare;
    };
    const Case cases[] = {
        { "wheel-pastel", [](ChromaColorPicker& wheel) { wheel.adjustToColor(UIColor::makeHSBA(0.9, 0.4, 1, 1)); } },
        { "wheel-thick-dark", [](ChromaColorPicker& wheel) {
             wheel.setStroke(12);
             wheel.setPadding(8);
             // Lays the wheel out again after stroke and padding change, before a colour is placed
             // on it.
             wheel.layout();
             wheel.adjustToColor(UIColor::makeHSBA(0.6, 1, 0.45, 1));
         } },
        { "wheel-grey", [](ChromaColorPicker& wheel) {
             wheel.setSupportsShadesOfGray(true);
             // Sends the control event that a tap would send, switching the wheel to its grey
             // mode.
             wheel.colorToggleButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
         } },
    };
    // Pins the clock at 100 so every render sees the same time; the last line puts the default
    // clock back.
    auto clock = ManualClock::install(100);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto wheel = ChromaColorPicker::make({ 0, 0, 200, 200 });
        wheel->setBackgroundColor(UIColor::white());
        c.prepare(*wheel);
        expectMatchesGolden(*wheel->renderImage(2), std::filesystem::path(WHEEL_GOLDEN_DIR) / (std::string(c.name) + ".png"), "WHEEL_ACCEPT");
    }
    Clock::setCurrent(nullptr);
}
