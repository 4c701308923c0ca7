#pragma once

#include "CoreGraphics/CGColor.h"
#include "CoreGraphics/CGPath.h"
#include "QuartzCore/CATransform3D.h"

#include <optional>
#include <variant>
#include <vector>

// A value of an animatable layer property, as animations hold them.
using CAValue = std::variant<double, CGPoint, CGSize, CGRect, CATransform3D, CGColorRef, CGPath, std::vector<CGColorRef>>;

// The value a fraction `t` of the way from `from` to `to` (t may leave 0…1 for overshooting
// curves). Values of different kinds, or paths of different shapes, switch halfway.
CAValue interpolate(const CAValue& from, const CAValue& to, double t);
// from + by, for animations given a relative change.
std::optional<CAValue> addValues(const CAValue& from, const CAValue& by);
