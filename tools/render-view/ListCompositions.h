#pragma once

#include "UIKit/UIView.h"

// Screens of lists, text entry and a web page, for looking at them as pictures.
std::shared_ptr<UIView> makeGridComposition();
std::shared_ptr<UIView> makeTableComposition();
std::shared_ptr<UIView> makeTextEditingComposition();
std::shared_ptr<UIView> makeWebPageComposition();
