#pragma once

namespace quillhammer {

// The control that edits a property: colour picker, font picker, else a slider.
enum class ControlType { Slider, Color, Font, LetterSpacing, FontSize, FontStroke };

}
