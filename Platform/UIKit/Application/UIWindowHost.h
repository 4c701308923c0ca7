#pragma once

#include "CoreGraphics/CGGeometry.h"
#include "CoreGraphics/CGImage.h"

#include <cstdint>
#include <memory>
#include <vector>

class CALayer;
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

    // Draws the window's tree as it looks now and shows it.
    void draw(UIWindow& window);
    // Draws only `areas` (the window's points) again over the last picture and shows them; the
    // whole window when there is no last picture to draw over.
    void drawAreas(UIWindow& window, const std::vector<CGRect>& areas);
    // Draws `layer` again within `area` (the window's points) between kept pictures of what lies
    // below and above it, made on the first such call after any other drawing; the caller checks
    // that the layer can be drawn apart (CARenderer::canSplitAt) and that nothing else changed.
    void drawLayerAgain(UIWindow& window, CALayer& layer, const CGRect& area);
    // Shows the last picture again (the desktop uncovered the window).
    void present();
    // A copy of the pixels shown.
    CGImageRef pixels() const;
    // Pictures drawn since the window opened.
    std::uint64_t framesDrawn() const { return m_framesDrawn; }

private:
    struct Native;
    // Draws into the window's surface; `areas` empty means all of it.
    void render(UIWindow& window, const std::vector<CGRect>& areas);
    // Device pixels of the surface covering `area` (points); null when none.
    CGRect pixelArea(const CGRect& area) const;
    explicit UIWindowHost(std::unique_ptr<Native> native);

    std::unique_ptr<Native> m_native;
    std::uint32_t m_windowID { 0 };
    double m_pixelsPerPoint { 1 };
    double m_unitsPerPoint { 1 };
    std::uint64_t m_framesDrawn { 0 };
    // The surface that holds the last whole picture drawn directly into it.
    const void* m_drawnSurface { nullptr };
};
