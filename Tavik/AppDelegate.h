#pragma once

#include "UIKit/UIApplication.h"

namespace tavik {

// Starts the application: a window on the main screen showing the Home screen. Main thread only.
class AppDelegate final : public UIApplicationDelegate {
public:
    bool applicationDidFinishLaunching(UIApplication& application, const Value::Dictionary& options) override;
};

}
