#pragma once

// Pango pieces shared by the text code of UIKit; include only from .cpp files.
#include <pango/pangocairo.h>

class UIFont;

// Layout does not depend on the drawing scale: metrics are not hinted, so text measures the same
// on screen and in a 3× picture.
void unhintPangoMetrics(PangoContext* context);
// The calling thread's context for measuring (and laying out text drawn later with Cairo).
PangoContext* pangoMeasuringContext();
// A new description of the font; the caller frees it.
PangoFontDescription* describeFont(const UIFont& font);
