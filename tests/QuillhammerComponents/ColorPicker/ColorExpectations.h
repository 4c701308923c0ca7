/*
 * Test helper that reads a colour's components once and checks red, green, blue and alpha
 * separately, so a failure names the channel that drifted.
 */
#pragma once

#include "QuillhammerComponents/Extensions/UIKitExtensions/UIColorUtilities.h"

#include <gtest/gtest.h>

// RGBA components equal to `expected` but for floating-point rounding.
inline void expectComponents(const UIColorRef& color, quillhammer::ColorComponents expected)
{
    auto c = quillhammer::components(*color);
    EXPECT_NEAR(c.red, expected.red, 1e-9);
    EXPECT_NEAR(c.green, expected.green, 1e-9);
    EXPECT_NEAR(c.blue, expected.blue, 1e-9);
    EXPECT_NEAR(c.alpha, expected.alpha, 1e-9);
}
