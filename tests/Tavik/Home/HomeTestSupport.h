#pragma once

#include "Foundation/Clock.h"
#include "Tavik/Modules/Home/HomeContracts.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSRuntime.h"
#include "UIKit/Application/UIEventSynthesizer.h"
#include "UIKit/Application/UIWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MTKView;
class UIViewController;

namespace tavik {

class VSScript;

// A compiled filter's fingerprint: the kernels of its nodes, in order ("MPS" for the others).
std::vector<std::string> kernelNames(const std::optional<VSRuntime>& runtime);
// The fingerprint of `script` compiled against a context of its own.
std::vector<std::string> kernelNames(const VSScript& script);

// The bundle's resources, a manual clock and a phone-sized headless window.
class WindowTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Shows `root` as the window's root controller.
    void show(const std::shared_ptr<UIViewController>& root);
    // Advances the clock by `seconds` in display refreshes, turning the run loop after each and,
    // with `settled`, until it holds (the device finished what it was given).
    void advance(double seconds, const std::function<bool()>& settled = {});

    std::shared_ptr<ManualClock> clock;
    std::shared_ptr<UIWindow> window;
    std::unique_ptr<UIEventSynthesizer> synthesizer;
};

// Where a view's centre is in the window.
CGPoint centreInWindow(const UIView& view);

}
