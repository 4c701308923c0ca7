#pragma once

#include "UIKit/ViewControllers/UIViewController.h"

#include <functional>
#include <string>
#include <vector>

// A screen to look at: the controller the window shows, and what it presents over it (if anything).
struct DemoScreen {
    UIViewControllerRef root;
    UIViewControllerRef presented;
};

struct DemoController {
    std::string name;
    std::string summary;
    std::function<DemoScreen()> make;
};

// navigation, alert, action-sheet, share, picker, mail, review.
const std::vector<DemoController>& demoControllers();
