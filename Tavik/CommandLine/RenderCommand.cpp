#include "Tavik/CommandLine/CatalogueCommands.h"
#include "Tavik/CommandLine/FrameFiles.h"
#include "Tavik/VideoProcessing/FilterFrameRenderer.h"
#include "Tavik/VideoProcessing/MetalShader.h"
#include "Tavik/VideoProcessing/MetalShaderScript.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSScript.h"

#include "CoreGraphics/CGImage.h"
#include "Foundation/Clock.h"
#include "Foundation/NSURL.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

namespace tavik {

namespace {

constexpr const char* synopsis = "render (--filter NAME | --script FILE.js | --contact-sheet) [--time S] [--square N] INPUT -o OUT.png";

struct RenderOptions {
    std::optional<std::string> filter;
    std::optional<std::string> script;
    bool contactSheet { false };
    std::optional<double> time;
    int square { 0 };
    std::string input;
    std::string output;
};

int fail(const std::string& message)
{
    std::fprintf(stderr, "tavik render: %s\n", message.c_str());
    return 2;
}

std::optional<double> parseNumber(const std::string& text)
{
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<std::string> parse(const std::vector<std::string>& arguments, RenderOptions& options)
{
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        bool takesValue = argument == "--filter" || argument == "--script" || argument == "--time" || argument == "--square" || argument == "-o";
        if (takesValue && i + 1 >= arguments.size())
            return argument + " needs a value";
        if (argument == "--filter")
            options.filter = arguments[++i];
        else if (argument == "--script")
            options.script = arguments[++i];
        else if (argument == "--contact-sheet")
            options.contactSheet = true;
        else if (argument == "-o")
            options.output = arguments[++i];
        else if (argument == "--time") {
            options.time = parseNumber(arguments[++i]);
            if (!options.time || *options.time < 0)
                return "--time wants a number of seconds, at least 0";
        } else if (argument == "--square") {
            auto side = parseNumber(arguments[++i]);
            if (!side || *side < 8 || *side > 4096 || *side != std::floor(*side))
                return "--square wants a whole number of pixels from 8 to 4096";
            options.square = static_cast<int>(*side);
        } else if (!argument.empty() && argument[0] == '-')
            return "unknown option " + argument;
        else if (options.input.empty())
            options.input = argument;
        else
            return "one input only";
    }
    if ((options.filter ? 1 : 0) + (options.script ? 1 : 0) + (options.contactSheet ? 1 : 0) != 1)
        return "give one of --filter, --script or --contact-sheet";
    if (options.input.empty() || options.output.empty())
        return "needs an INPUT and -o OUT.png";
    return std::nullopt;
}

// Frames that a filter sees before the one it is judged by, so that filters that look back
// ("previous") have a past: a third of a second of video.
constexpr int warmUpFrames = 10;
constexpr double frameInterval = 1.0 / 30;

class FrameSource {
public:
    FrameSource(std::string path, double time, int square)
        : m_path(std::move(path)), m_time(time), m_square(square) { }

    // The frame `back` frames before the chosen one (stills are the same at every time); read
    // once, since every filter of a contact sheet asks again.
    std::shared_ptr<CGImage> frame(int back, std::string& error) const
    {
        auto& image = m_frames[static_cast<std::size_t>(back)];
        if (image)
            return image;
        image = readFrame(m_path, std::max(0.0, m_time - back * frameInterval), error);
        if (image && m_square)
            image = squareCrop(*image, m_square);
        return image;
    }

private:
    std::string m_path;
    double m_time;
    int m_square;
    mutable std::array<std::shared_ptr<CGImage>, warmUpFrames + 1> m_frames;
};

// The script's picture of the chosen frame, after the warm-up frames. Wall-clock dynamics run
// on a manual clock set to the frame's time, so the same command draws the same picture.
std::shared_ptr<CGImage> renderThrough(const VSScript& script, const FrameSource& source, double time, std::string& error)
{
    struct ClockGuard {
        ~ClockGuard() { Clock::setCurrent(nullptr); }
    } restoreClock;
    auto clock = ManualClock::install(time - warmUpFrames * frameInterval);
    FilterFrameRenderer renderer(script);
    std::shared_ptr<CGImage> result;
    for (int back = warmUpFrames; back >= 0; --back) {
        auto frame = source.frame(back, error);
        if (!frame)
            return nullptr;
        result = renderer.renderImage(*frame);
        clock->advance(frameInterval);
    }
    if (!result)
        error = "the pipeline left no picture";
    return result;
}

int run(const std::vector<std::string>& arguments)
{
    RenderOptions options;
    if (auto problem = parse(arguments, options))
        return fail(*problem + "\nusage: tavik " + synopsis);
    double time = options.time.value_or(videoDuration(options.input).value_or(0) / 2);
    FrameSource source(options.input, time, options.square);
    std::string error;
    // What the fallback scripts read as the playing video's time.
    auto presentationTime = [time] { return static_cast<float>(time); };

    std::shared_ptr<CGImage> picture;
    if (options.contactSheet) {
        std::vector<LabelledFrame> frames;
        for (MetalShader shader : allMetalShaders()) {
            auto script = makeShaderScript(shader, presentationTime);
            auto image = script ? renderThrough(*script, source, time, error) : nullptr;
            if (!image)
                return fail(std::string(rawValue(shader)) + ": " + (script ? error : "its script is unreadable"));
            frames.push_back({ std::to_string(ordinal(shader)) + " " + std::string(caseName(shader)), image });
        }
        picture = makeContactSheet(frames, 6, 320);
    } else {
        std::shared_ptr<VSScript> script;
        if (options.filter) {
            auto shader = metalShaderNamed(*options.filter);
            if (!shader)
                return fail("no filter named " + *options.filter + " (see tavik filters)");
            script = makeShaderScript(*shader, presentationTime);
        } else {
            script = VSScript::make(NSURL::fileURLWithPath(*options.script));
        }
        if (!script)
            return fail("the script is not a JSON object");
        picture = renderThrough(*script, source, time, error);
        if (!picture)
            return fail(options.input + ": " + error);
    }
    if (!picture || !writePNG(*picture, options.output))
        return fail("cannot write " + options.output);
    std::printf("%s\n", options.output.c_str());
    return 0;
}

}

Command renderCommand()
{
    return { "render", synopsis, "one frame through a filter, or all of them as a labelled sheet", run };
}

}
