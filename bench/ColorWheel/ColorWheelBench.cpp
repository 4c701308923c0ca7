#include "QuillhammerComponents/ColorPicker/ChromaColorPicker/ChromaColorPicker.h"

#include "Foundation/Clock.h"
#include "QuartzCore/CARenderer.h"
#include "UIKit/Application/UIEventSynthesizer.h"
#include "UIKit/Application/UIWindow.h"
#include "UIKit/UIScreen.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdlib>

// One step of a drag of the colour wheel's handle on a phone screen (390 × 844 points at scale 2:
// 780 × 1688 pixels): the mouse move through the window's dispatch to the wheel, then the whole
// screen drawn again through the layer renderer as the window draws it. The peer is the same
// screen without the wheel, drawn again in full after the same mouse move; beside them, the
// ring's one-time drawing for a size. Target: a step within 4 ms; the ring is drawn once per
// size, never per step (the counter ring_drawn_again says so).

namespace {

constexpr int scale = 2;
constexpr CGFloat side = 350;
constexpr CGPoint wheelOrigin { 20, 247 };

struct Surface {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 390 * scale, 844 * scale);
    ~Surface() { cairo_surface_destroy(surface); }

    void draw(UIWindow& window)
    {
        window.layoutIfNeeded();
        cairo_t* cairo = cairo_create(surface);
        cairo_set_source_rgb(cairo, 0, 0, 0);
        cairo_paint(cairo);
        cairo_scale(cairo, scale, scale);
        {
            auto context = CGContext::wrap(cairo);
            CARenderer::renderContent(*window.layer(), *context, CARenderer::Values::Presentation, Clock::seconds());
        }
        cairo_destroy(cairo);
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
};

struct Screen {
    std::shared_ptr<UIWindow> window = UIWindow::make({ 0, 0, 390, 844 });
    std::shared_ptr<quillhammer::ChromaColorPicker> wheel;
    Surface surface;

    explicit Screen(bool withWheel)
    {
        window->setBackgroundColor(UIColor::makeWhite(0.95, 1));
        if (withWheel) {
            wheel = quillhammer::ChromaColorPicker::make({ wheelOrigin, { side, side } });
            wheel->setSupportsShadesOfGray(true);
            window->addSubview(wheel);
        }
        window->makeKeyAndVisible();
        surface.draw(*window);
    }
    ~Screen() { window->close(); }
    // The middle of the band at `angle`, in window points.
    CGPoint ringPoint(double angle) const
    {
        double distance = wheel->radius() - wheel->padding() - wheel->stroke() / 2;
        return { wheelOrigin.x + side / 2 + distance * std::cos(angle), wheelOrigin.y + side / 2 - distance * std::sin(angle) };
    }
};

void BM_HandleDragStep(benchmark::State& state)
{
    Screen screen(true);
    UIEventSynthesizer finger(screen.window);
    auto ring = screen.wheel->layer()->contents();
    int changes = 0;
    screen.wheel->addTarget([&changes](UIControl&, UIEvent*) { ++changes; }, UIControlEventValueChanged);
    double angle = 0;
    finger.touchDown(screen.ringPoint(angle));
    finger.touchMove(screen.ringPoint(angle + 0.2)); // past the pan's starting distance
    for (auto _ : state) {
        angle += 0.01;
        finger.touchMove(screen.ringPoint(angle));
        screen.surface.draw(*screen.window);
    }
    finger.touchUp(screen.ringPoint(angle));
    state.counters["ring_drawn_again"] = screen.wheel->layer()->contents() != ring;
    // Every step reached the wheel and changed its colour.
    state.counters["steps_missed"] = double(state.iterations()) - changes;
}
BENCHMARK(BM_HandleDragStep)->Unit(benchmark::kMillisecond);

// The peer: the same screen and mouse move without the wheel, drawn again in full.
void BM_PlainScreenRedraw(benchmark::State& state)
{
    Screen screen(false);
    UIEventSynthesizer finger(screen.window);
    finger.touchDown({ 100, 400 });
    double x = 100;
    for (auto _ : state) {
        x = x > 300 ? 100 : x + 1;
        finger.touchMove({ x, 400 });
        screen.surface.draw(*screen.window);
    }
    finger.touchUp({ x, 400 });
}
BENCHMARK(BM_PlainScreenRedraw)->Unit(benchmark::kMillisecond);

// What a new size costs once: the ring of 512 segments drawn at scale 2.
void BM_RingDrawnOnce(benchmark::State& state)
{
    Screen screen(true);
    for (auto _ : state) {
        screen.wheel->setNeedsDisplay();
        screen.wheel->layer()->displayIfNeeded();
    }
}
BENCHMARK(BM_RingDrawnOnce)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    // No video driver: the window draws nowhere by itself, so each step is drawn once, here, at
    // the phone's scale; events enter at the application's input router, one step after SDL's.
    setenv("SDL_VIDEODRIVER", "none", 0);
    UIScreen::main()->setScale(scale);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
