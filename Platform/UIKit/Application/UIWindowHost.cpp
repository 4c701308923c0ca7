/*
 * Opens an SDL window for a UIWindow and paints the window's layer tree into that window's surface
 * with Cairo. open starts SDL video and sizes the window from the UIWindow's points, scaled down
 * to fit the display (one unit per point on the dummy and offscreen drivers). It also records the
 * display's refresh rate for display links and registers the window ID with the event source,
 * which the destructor undoes. draw renders into the surface, or into a staging copy blitted over
 * it, and updates the whole window or just the changed rectangle. pixels reads the surface back as
 * an opaque image.
 */
#include "UIKit/Application/UIWindowHost.h"

#include "Foundation/Clock.h"
#include "QuartzCore/CADisplayLink.h"
#include "QuartzCore/CARenderer.h"
#include "UIKit/Application/DisplayRefreshRate.h"
#include "UIKit/Application/SDLEventSource.h"
#include "UIKit/Application/UIWindow.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstring>

struct UIWindowHost::Native {
    SDL_Window* window { nullptr };
    // Destroying the SDL window closes the desktop window, so it lives exactly as long as its
    // UIWindowHost.
    ~Native()
    {
        if (window)
            SDL_DestroyWindow(window);
    }
};

namespace {

// Room left for the window's frame and the desktop's panels when the display's usable area is
// not known.
constexpr int decorationMargin = 64;

// Units per point that fit the window on display 0, never above 1. Example: 1000×1200 points in a
// usable 1920×1040 area gives available = 1008 and min(1, 1.92, 0.84) = 0.84.
double fitFactor(CGSize points)
{
    SDL_Rect usable {};
    // When the usable bounds cannot be read, the whole desktop mode minus the margin stands in;
    // when that fails too, the window keeps its full size.
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
        SDL_DisplayMode mode {};
        if (SDL_GetDesktopDisplayMode(0, &mode) != 0)
            return 1;
        usable = { 0, 0, mode.w, mode.h - decorationMargin };
    }
    // The title bar takes some height of the usable area too.
    double available = std::max(1, usable.h - decorationMargin / 2);
    return std::min({ 1.0, usable.w / points.width, available / points.height });
}

// The window title is the program's short name, a GNU C library variable reached through <cerrno>;
// an empty title when it is unset.
std::string programName() { return program_invocation_short_name ? program_invocation_short_name : ""; }

// Drivers without a real display: the window keeps one unit per point, so that synthesized
// positions stay exact.
bool isVirtualDriver()
{
    // Null when no video driver is running, which counts as not virtual.
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

}

UIWindowHost::UIWindowHost(std::unique_ptr<Native> native)
    : m_native(std::move(native))
{
}

// The body runs before the members are destroyed, so the window ID is unregistered before
// SDL_DestroyWindow closes the window.
UIWindowHost::~UIWindowHost() { SDLEventSource::shared().removeWindow(m_windowID); }

std::unique_ptr<UIWindowHost> UIWindowHost::open(UIWindow& window)
{
    // Without video the UIWindow simply has no host.
    if (!SDLEventSource::startVideo())
        return nullptr;
    CGSize points = window.bounds().size;
    // Written as negated comparisons so that NaN sizes are refused as well as sizes under one
    // point.
    if (!(points.width >= 1) || !(points.height >= 1))
        return nullptr;
    double fit = isVirtualDriver() ? 1 : fitFactor(points);
    // The floor of 1 keeps a heavily scaled-down window from asking SDL for zero units.
    int width = std::max(1, static_cast<int>(std::lround(points.width * fit)));
    int height = std::max(1, static_cast<int>(std::lround(points.height * fit)));
    auto native = std::make_unique<Native>();
    native->window = SDL_CreateWindow(programName().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
        SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!native->window)
        return nullptr;
    int pixelWidth = width, pixelHeight = height;
    // With SDL_WINDOW_ALLOW_HIGHDPI the surface can hold more pixels than the window has units,
    // for example 2000 pixels across 1000 units on a double-density display.
    SDL_GetWindowSizeInPixels(native->window, &pixelWidth, &pixelHeight);
    SDL_DisplayMode mode {};
    int display = SDL_GetWindowDisplayIndex(native->window);
    bool known = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0;
    // 0 is reported when the display or its mode cannot be read, leaving
    // displayRefreshRateFromReport to choose the rate.
    CADisplayLink::setDisplayRefreshRate(displayRefreshRateFromReport(known ? mode.refresh_rate : 0));
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<UIWindowHost> host(new UIWindowHost(std::move(native)));
    host->m_windowID = SDL_GetWindowID(host->m_native->window);
    // Example: 1000 points fitted by 0.84 are 840 units, so 0.84 units per point; 1680 drawable
    // pixels would give 1.68 pixels per point.
    host->m_unitsPerPoint = width / points.width;
    host->m_pixelsPerPoint = pixelWidth / points.width;
    // Done last, once the host is fully set up, so that events reach the UIWindow only from a
    // complete host.
    SDLEventSource::shared().addWindow(host->m_windowID, window);
    return host;
}

void UIWindowHost::draw(UIWindow& window, std::optional<CGRect> area)
{
    SDL_Surface* surface = SDL_GetWindowSurface(m_native->window);
    if (!surface)
        return;
    // Cairo's RGB24 is 32 bits per pixel with the top byte unused, which these two packed SDL
    // formats match; any other format is drawn into a 32-bit staging surface whose blit converts
    // it.
    bool direct = surface->format->format == SDL_PIXELFORMAT_RGB888 || surface->format->format == SDL_PIXELFORMAT_ARGB8888;
    SDL_Surface* target = surface;
    SDL_Surface* staging = nullptr;
    if (!direct) {
        staging = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!staging)
            return;
        target = staging;
    }
    if (SDL_MUSTLOCK(target))
        SDL_LockSurface(target);
    cairo_surface_t* canvas = cairo_image_surface_create_for_data(static_cast<unsigned char*>(target->pixels), CAIRO_FORMAT_RGB24,
        target->w, target->h, target->pitch);
    cairo_t* cairo = cairo_create(canvas);
    // A fresh staging surface holds no earlier picture to keep.
    SDL_Rect changed { 0, 0, target->w, target->h };
    // A partial redraw needs the rest of the surface to still hold the last picture, which a
    // staging surface or a first frame does not have.
    if (area && !staging && m_framesDrawn > 0) {
        // The area in points becomes whole pixels inside the surface. Example: {10.5, 4, 20, 10}
        // at 2 pixels per point gives {21, 8, 40, 20}.
        CGRect pixels = CGRect { area->origin.x * m_pixelsPerPoint, area->origin.y * m_pixelsPerPoint, area->size.width * m_pixelsPerPoint,
            area->size.height * m_pixelsPerPoint }.integral().intersection({ 0, 0, static_cast<CGFloat>(target->w), static_cast<CGFloat>(target->h) });
        // An area lying wholly outside the surface leaves a zero rectangle, so nothing is shown
        // for this frame.
        changed = pixels.isEmpty() ? SDL_Rect {} : SDL_Rect { static_cast<int>(pixels.minX()), static_cast<int>(pixels.minY()), static_cast<int>(pixels.width()), static_cast<int>(pixels.height()) };
        cairo_rectangle(cairo, changed.x, changed.y, changed.w, changed.h);
        cairo_clip(cairo);
    }
    // Clears to black under the content, only inside the clip when one is set.
    cairo_set_source_rgb(cairo, 0, 0, 0);
    cairo_paint(cairo);
    // Scaled so that the renderer works in points.
    cairo_scale(cairo, m_pixelsPerPoint, m_pixelsPerPoint);
    {
        // Scoped so that the CGContext wrapper is released before cairo_destroy.
        auto context = CGContext::wrap(cairo);
        // Presentation values at the current clock time show running animations at their present
        // point.
        CARenderer::renderContent(*window.layer(), *context, CARenderer::Values::Presentation, Clock::seconds());
    }
    cairo_destroy(cairo);
    // Cairo's pending writes must reach the pixel buffer before SDL reads it.
    cairo_surface_flush(canvas);
    cairo_surface_destroy(canvas);
    if (SDL_MUSTLOCK(target))
        SDL_UnlockSurface(target);
    if (staging) {
        SDL_BlitSurface(staging, nullptr, surface, nullptr);
        SDL_FreeSurface(staging);
    }
    ++m_framesDrawn;
    // A full-size change updates the whole window and a partial one just its rectangle; an empty
    // change shows nothing, though it still counts as a frame.
    if (changed.w == target->w && changed.h == target->h)
        present();
    else if (changed.w > 0 && changed.h > 0)
        SDL_UpdateWindowSurfaceRects(m_native->window, &changed, 1);
}

void UIWindowHost::present() { SDL_UpdateWindowSurface(m_native->window); }

CGImageRef UIWindowHost::pixels() const
{
    SDL_Surface* surface = SDL_GetWindowSurface(m_native->window);
    if (!surface)
        return nullptr;
    auto image = CGImage::make(static_cast<std::size_t>(surface->w), static_cast<std::size_t>(surface->h));
    if (!image)
        return nullptr;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!converted)
        return nullptr;
    // Copied row by row because the converted surface's pitch need not equal the image's row
    // length.
    for (int y = 0; y < converted->h; ++y) {
        auto source = static_cast<const std::uint8_t*>(converted->pixels) + y * converted->pitch;
        std::uint8_t* row = image->row(static_cast<std::size_t>(y));
        std::memcpy(row, source, image->bytesPerRow());
        // The window has no transparency.
        for (std::size_t x = 0; x < image->width(); ++x)
            row[x * 4 + 3] = 255;
    }
    SDL_FreeSurface(converted);
    return image;
}
