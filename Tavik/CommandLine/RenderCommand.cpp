/*
 * Implements the render command. It draws one frame of a video or picture through a filter, a
 * script file or every filter into a contact sheet, and writes the result as PNG or JPEG. run
 * parses and checks the options, checks the input and output paths and picks the time. It then
 * builds scripts and calls renderThrough, which feeds a FrameSource's frames through a
 * FilterFrameRenderer under a manual clock. FrameSource caches what it reads, so a contact sheet
 * reads each frame once for all filters. The output path is printed on success.
 */
#include "Tavik/CommandLine/Arguments.h"
#include "Tavik/CommandLine/CatalogueCommands.h"
#include "Tavik/CommandLine/InputFiles.h"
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
#include <sys/stat.h>

namespace tavik {

namespace {

constexpr const char* command = "render";
constexpr const char* synopsis = "render (--filter NAME | --script FILE.js | --contact-sheet) [--time S] [--square N] [--] INPUT -o OUT.png|OUT.jpg";
constexpr const char* help =
    "Usage: tavik render (--filter NAME | --script FILE.js | --contact-sheet) [--time S] [--square N] [--] INPUT -o OUT\n"
    "\n"
    "Renders one frame of INPUT (a video, PNG or JPEG) through a filter, a script file of one's own,\n"
    "or every filter at once as a labelled sheet, and prints OUT on standard output.\n"
    "\n"
    "  --filter NAME     a filter of `tavik filters`\n"
    "  --script FILE.js  a script file (a regular file of at most 4 MB)\n"
    "  --contact-sheet   every filter, in a grid\n"
    "  --time S          the frame at S seconds (default: the middle of a video)\n"
    "  --square N        the largest centred square, scaled to N pixels (8 to 4096)\n"
    "  -o OUT            the picture: PNG for .png, JPEG for .jpg or .jpeg; replaced only once\n"
    "                    the new picture is complete\n"
    "  --                ends the options\n"
    "\n"
    "Exit status: 0 done, 1 failed, 2 usage.\n";

// Filled by parse. A square of 0 means no crop, and once parse succeeds exactly one of filter,
// script and contactSheet is set.
struct RenderOptions {
    std::optional<std::string> filter;
    std::optional<std::string> script;
    bool contactSheet { false };
    std::optional<double> time;
    int square { 0 };
    std::string input;
    std::string output;
    PictureFormat format { PictureFormat::PNG };
};

int fail(const std::string& message, int status = exitFailure)
{
    return reportFailure(command, message, status);
}

std::optional<std::string> parse(const std::vector<std::string>& arguments, RenderOptions& options)
{
    ParsedArguments parsed;
    // The options that take a value come first, then the single flag; whatever is left over lands
    // in operands.
    if (auto problem = parseArguments(arguments, { "--filter", "--script", "--time", "--square", "-o" }, { "--contact-sheet" }, parsed))
        return problem;
    options.filter = parsed.value("--filter");
    options.script = parsed.value("--script");
    options.contactSheet = parsed.flag("--contact-sheet");
    if (auto time = parsed.value("--time")) {
        options.time = parseNumber(*time);
        if (!options.time || *options.time < 0)
            return "--time wants a number of seconds, at least 0";
    }
    if (auto square = parsed.value("--square")) {
        auto side = parseNumber(*square);
        // Only whole numbers are accepted: 100.5 or 4097 is refused, while 256 gives a 256-pixel
        // square.
        if (!side || *side < 8 || *side > 4096 || *side != std::floor(*side))
            return "--square wants a whole number of pixels from 8 to 4096";
        options.square = static_cast<int>(*side);
    }
    if (parsed.operands.size() > 1)
        return "one input only";
    // Counts the modes given, so giving none or two of them is a usage error.
    if ((options.filter ? 1 : 0) + (options.script ? 1 : 0) + (options.contactSheet ? 1 : 0) != 1)
        return "give one of --filter, --script or --contact-sheet";
    options.output = parsed.value("-o").value_or("");
    if (parsed.operands.empty() || options.output.empty())
        return "needs an INPUT and -o OUT.png";
    options.input = parsed.operands.front();
    // The format comes from the extension alone, so OUT.PNG is accepted and OUT.gif is refused.
    auto format = pictureFormatForPath(options.output);
    if (!format)
        return options.output + ": cannot write that kind of picture; name it .png, .jpg or .jpeg";
    options.format = *format;
    return std::nullopt;
}

// Why the picture cannot replace what is at `path`: only regular files are replaced.
std::optional<std::string> outputProblem(const std::string& path)
{
    struct stat info {};
    // A path that stat cannot see, such as one that does not exist yet, is left for writePicture
    // to create or report.
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    if (S_ISDIR(info.st_mode))
        return path + ": is a folder; give a file name";
    if (!S_ISREG(info.st_mode))
        return path + ": not a regular file (a device, pipe or socket); give a file name";
    return std::nullopt;
}

// Frames that a filter sees before the one it is judged by, so that filters that look back
// ("previous") have a past: a third of a second of video.
constexpr int warmUpFrames = 10;
constexpr double frameInterval = 1.0 / 30;

// Reads frames of one input at a fixed time and crop, stepping back by frameInterval for the
// warm-up frames.
class FrameSource {
public:
    FrameSource(std::string path, double time, int square)
        : m_path(std::move(path)), m_time(time), m_square(square) { }

    // The frame `back` frames before the chosen one (stills are the same at every time); read
    // once, since every filter of a contact sheet asks again.
    std::shared_ptr<CGImage> frame(int back, std::string& error) const
    {
        // back must lie between 0 and warmUpFrames, and each value has one slot. A failed read
        // leaves its slot empty, so a later call tries again.
        auto& image = m_frames[static_cast<std::size_t>(back)];
        if (image)
            return image;
        // Times before the start clamp to 0. With time 0.2, back 10 asks for 0.2 - 10/30, which
        // becomes 0, so the earliest frames repeat.
        image = readFrame(m_path, std::max(0.0, m_time - back * frameInterval), error);
        if (image && m_square)
            image = squareCrop(*image, m_square);
        return image;
    }

private:
    std::string m_path;
    double m_time;
    int m_square;
    // Mutable so that the const frame() can fill the cache.
    mutable std::array<std::shared_ptr<CGImage>, warmUpFrames + 1> m_frames;
};

// The script's picture of the chosen frame, after the warm-up frames. Wall-clock dynamics run
// on a manual clock set to the frame's time, so the same command draws the same picture.
std::shared_ptr<CGImage> renderThrough(const VSScript& script, const FrameSource& source, double time, std::string& error)
{
    // Declared before the clock is installed, so it is destroyed last. It therefore resets the
    // current clock on every return, including the failures inside the loop.
    struct ClockGuard {
        ~ClockGuard() { Clock::setCurrent(nullptr); }
    } restoreClock;
    // Starts ten frames early and moves the clock 1/30 s after each render, so the last render
    // (back 0) happens exactly at `time`. With time 2, the first frame is drawn at about 1.6667.
    auto clock = ManualClock::install(time - warmUpFrames * frameInterval);
    FilterFrameRenderer renderer(script);
    std::shared_ptr<CGImage> result;
    for (int back = warmUpFrames; back >= 0; --back) {
        auto frame = source.frame(back, error);
        if (!frame)
            return nullptr;
        // Only the last frame's result is kept; the earlier renders exist to give the filter its
        // history.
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
        return reportUsage(command, *problem, synopsis);
    if (auto problem = inputFileProblem(options.input))
        return fail(*problem);
    if (auto problem = outputProblem(options.output))
        return fail(*problem);
    // Without --time, the frame comes from half the video's length. A still has no duration, so it
    // is read at 0.
    double time = options.time.value_or(videoDuration(options.input).value_or(0) / 2);
    FrameSource source(options.input, time, options.square);
    std::string error;
    // What the fallback scripts read as the playing video's time.
    auto presentationTime = [time] { return static_cast<float>(time); };

    std::shared_ptr<CGImage> picture;
    if (options.contactSheet) {
        std::vector<LabelledFrame> frames;
        // A failure in any filter ends the whole command and names that filter, so no partial
        // sheet is written.
        for (MetalShader shader : allMetalShaders()) {
            auto script = makeShaderScript(shader, presentationTime);
            auto image = script ? renderThrough(*script, source, time, error) : nullptr;
            if (!image)
                return fail(std::string(rawValue(shader)) + ": " + (script ? error : "its script is unreadable"));
            // Each label is the shader's ordinal, a space, then its case name.
            frames.push_back({ std::to_string(ordinal(shader)) + " " + std::string(caseName(shader)), image });
        }
        // Six columns of 320-pixel-wide cells.
        picture = makeContactSheet(frames, 6, 320);
    } else {
        std::shared_ptr<const VSScript> script;
        if (options.filter) {
            auto shader = metalShaderNamed(*options.filter);
            if (!shader)
                return fail("no filter named " + *options.filter + " (see tavik filters)", exitUsage);
            script = makeShaderScript(*shader, presentationTime);
            if (!script)
                return fail(*options.filter + ": the filter's script cannot be read");
        } else {
            script = readScriptFile(*options.script, error);
            if (!script)
                return fail(error);
        }
        picture = renderThrough(*script, source, time, error);
        if (!picture)
            return fail(options.input + ": " + error);
    }
    // Only a null result from makeContactSheet gets here, because the single-script branch returns
    // earlier.
    if (!picture)
        return fail("the contact sheet cannot be drawn");
    if (auto problem = writePicture(*picture, options.format, options.output))
        return fail(*problem);
    // The path is printed only after the write has succeeded.
    std::printf("%s\n", options.output.c_str());
    return 0;
}

}

Command renderCommand()
{
    return { "render", synopsis, "one frame through a filter, or all of them as a labelled sheet", run, help };
}

}
