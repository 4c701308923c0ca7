/*
 * Parses WIDTHxHEIGHT[@SCALE] by splitting at the first x or X and the first @ after it, then
 * checks the range of each number.
 */
#include "UIKit/Application/UIScreenSetting.h"

#include <charconv>
#include <cmath>

namespace {

std::optional<double> number(std::string_view text)
{
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars must use up the whole piece, so "390 " or an empty piece fails, and infinities or
    // NaN are refused.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}

std::optional<UIScreenSetting> UIScreenSetting::parse(std::string_view text)
{
    auto cross = text.find_first_of("xX");
    if (cross == std::string_view::npos)
        return std::nullopt;
    auto at = text.find('@', cross);
    auto width = number(text.substr(0, cross));
    // Example "390x844@2": cross is 3 and at is 7, so width is "390", height "844" (length 7 - 3 -
    // 1) and scale "2". "1280X720" has no @ and keeps scale 1.
    auto height = number(text.substr(cross + 1, at == std::string_view::npos ? std::string_view::npos : at - cross - 1));
    std::optional<double> scale = 1.0;
    if (at != std::string_view::npos)
        scale = number(text.substr(at + 1));
    if (!width || !height || !scale)
        return std::nullopt;
    auto side = [](double value) { return value >= 1 && value <= 16384; };
    if (!side(*width) || !side(*height) || *scale < 1 || *scale > 4)
        return std::nullopt;
    return UIScreenSetting { *width, *height, *scale };
}
