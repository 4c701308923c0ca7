#pragma once

#include "CoreGraphics/CGGeometry.h"
#include "CoreGraphics/CGImage.h"

#include <cstdint>
#include <memory>
#include <optional>

class UIWindow;

// The desktop window (SDL2) that shows one UIWindow: as many points as the window, fitted to the
// display it opens on (drawn at the display's pixel density, scaled down where it would not fit).
// It draws the window's layer tree with the Cairo renderer into the window's surface.
class UIWindowHost {
public:
    // Null when there is no video driver (no display and no dummy driver).
    static std::unique_ptr<UIWindowHost> open(UIWindow& window);
    ~UIWindowHost();
    UIWindowHost(const UIWindowHost&) = delete;
    UIWindowHost& operator=(const UIWindowHost&) = delete;

    std::uint32_t windowID() const { return m_windowID; }
    // Pixels of the desktop window per point of the UIWindow (1 on a plain monitor when it fits).
    double pixelsPerPoint() const { return m_pixelsPerPoint; }
    // SDL's window coordinates (mouse positions) per point.
    double unitsPerPoint() const { return m_unitsPerPoint; }
    CGPoint pointFromUnits(double x, double y) const { return { x / m_unitsPerPoint, y / m_unitsPerPoint }; }
    CGPoint unitsFromPoint(CGPoint point) const { return { point.x * m_unitsPerPoint, point.y * m_unitsPerPoint }; }

    // Draws the window's tree as it looks now and shows it; with `area` (the window's points),
    // only that part, the rest of the last picture being still right.
    void draw(UIWindow& window, std::optional<CGRect> area = std::nullopt);
    // Shows the last picture again (the desktop uncovered the window).
    void present();
    // A copy of the pixels shown.
    CGImageRef pixels() const;
    // Pictures drawn since the window opened.
    std::uint64_t framesDrawn() const { return m_framesDrawn; }

private:
    struct Native;
    explicit UIWindowHost(std::unique_ptr<Native> native);

    std::unique_ptr<Native> m_native;
    std::uint32_t m_windowID { 0 };
    double m_pixelsPerPoint { 1 };
    double m_unitsPerPoint { 1 };
    std::uint64_t m_framesDrawn { 0 };
};
