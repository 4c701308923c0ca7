#include "Tavik/CommandLine/ExportCommand.h"

#include "Tavik/CommandLine/ExportProgress.h"
#include "Tavik/Modules/Share/HeadlessShareView.h"
#include "Tavik/Modules/Share/SharePresenter.h"
#include "Tavik/VideoProcessing/MetalShader.h"
#include "Tavik/VideoProcessing/MetalShaderScript.h"

#include "AVFoundation/AVAsset.h"
#include "AVFoundation/AVAssetTrack.h"
#include "AVFoundation/AVAssetWriter.h"
#include "AVFoundation/AVMediaFormat.h"
#include "Foundation/Clock.h"
#include "Foundation/NSBundle.h"
#include "Foundation/NSRunLoop.h"
#include "Foundation/NSURL.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <unistd.h>

namespace tavik {

namespace {

constexpr const char* synopsis = "export [--filter NAME] [--output PATH] [INPUT]";
constexpr const char* help =
    "Usage: tavik export [--filter NAME] [--output PATH] [INPUT]\n"
    "\n"
    "Renders INPUT (default: the sample video) through a filter into an H.264 QuickTime movie,\n"
    "as the Share screen does, and prints the movie's path as the last line of standard output.\n"
    "\n"
    "  --filter NAME   a filter of `tavik filters` (default: the first one offered)\n"
    "  --output PATH   where the movie goes (default: export1.mov or export0.mov, in turn,\n"
    "                  in the documents folder)\n"
    "\n"
    "Progress goes to standard error: a bar on a terminal, one line per tenth otherwise.\n";
// An export that writes no frame for this long has stopped for good.
constexpr double stallSeconds = 60;

struct ExportOptions {
    std::optional<std::string> filter;
    std::optional<std::string> output;
    std::optional<std::string> input;
    bool help { false };
};

int fail(const std::string& message, int status)
{
    std::fprintf(stderr, "tavik export: %s\n", message.c_str());
    return status;
}

std::optional<std::string> parse(const std::vector<std::string>& arguments, ExportOptions& options)
{
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--filter" || argument == "--output") {
            if (i + 1 >= arguments.size())
                return argument + " needs a value";
            (argument == "--filter" ? options.filter : options.output) = arguments[++i];
        } else if (!argument.empty() && argument[0] == '-') {
            return "unknown option " + argument;
        } else if (options.input) {
            return "one input only";
        } else {
            options.input = argument;
        }
    }
    return std::nullopt;
}

// Why the output cannot go to `path`, or nothing when it can.
std::optional<std::string> outputProblem(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::is_directory(path, error))
        return path + ": is a folder; give a file name";
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty())
        folder = ".";
    if (!fs::is_directory(folder, error))
        return folder.string() + ": no such folder";
    if (::access(folder.c_str(), W_OK) != 0)
        return folder.string() + ": folder is not writable";
    return std::nullopt;
}

// Moves the finished movie where it was asked for; across file systems by copying.
std::optional<std::string> moveMovie(const std::string& from, const std::string& to)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::rename(from, to, error);
    if (!error)
        return std::nullopt;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
    if (error) {
        fs::remove(to, error);
        return "cannot write " + to + ": " + error.message();
    }
    fs::remove(from, error);
    return std::nullopt;
}

class ProgressReporter {
public:
    explicit ProgressReporter(std::size_t framesTotal)
        : m_progress { 0, framesTotal, 0 }
        , m_onTerminal(::isatty(STDERR_FILENO) == 1)
        , m_start(Clock::seconds())
    {
    }

    void frameWritten(std::size_t framesDone)
    {
        m_progress.framesDone = framesDone;
        m_progress.elapsedSeconds = Clock::seconds() - m_start;
        if (m_onTerminal) {
            std::fprintf(stderr, "\r%s", progressBar(m_progress).c_str());
            std::fflush(stderr);
            return;
        }
        std::size_t step = std::max<std::size_t>(1, m_progress.framesTotal / 10);
        if (framesDone % step == 0 || framesDone == m_progress.framesTotal)
            std::fprintf(stderr, "%s\n", progressLine(m_progress).c_str());
    }

    void end()
    {
        if (m_onTerminal && m_progress.framesDone)
            std::fputc('\n', stderr);
    }

private:
    ExportProgress m_progress;
    bool m_onTerminal;
    double m_start;
};

int run(const std::vector<std::string>& arguments)
{
    ExportOptions options;
    if (auto problem = parse(arguments, options))
        return fail(*problem + "\nusage: tavik " + synopsis, 2);
    if (options.help) {
        std::fputs(help, stdout);
        return 0;
    }

    std::string input;
    if (options.input) {
        input = *options.input;
    } else {
        auto sample = NSBundle::mainBundle()->pathForResource("video", "mp4");
        if (!sample)
            return fail("the sample video is missing from the application bundle", 1);
        input = *sample;
    }
    std::error_code fileError;
    if (!std::filesystem::is_regular_file(input, fileError))
        return fail(input + ": no such file", 1);

    auto& offered = offeredMetalShaders();
    std::optional<MetalShader> shader = options.filter ? metalShaderNamed(*options.filter)
                                                       : (offered.empty() ? std::nullopt : std::optional(offered.front()));
    if (!shader)
        return fail("no filter named " + options.filter.value_or("") + " (see tavik filters)", 2);
    if (options.output) {
        if (auto problem = outputProblem(*options.output))
            return fail(*problem, 1);
    }

    auto asset = AVURLAsset::make(NSURL::fileURLWithPath(input));
    auto videoTracks = asset->tracksWithMediaType(AVMediaTypeVideo);
    if (videoTracks.empty())
        return fail(input + ": not a video", 1);
    double seconds = CMTimeGetSeconds(asset->duration());
    double rate = videoTracks.front()->nominalFrameRate();
    auto framesTotal = std::isfinite(seconds * rate) && seconds * rate > 0
        ? static_cast<std::size_t>(std::lround(seconds * rate)) : 0;

    // Fallback scripts animate from the time of the frame being exported.
    auto presenterHolder = std::make_shared<std::weak_ptr<SharePresenter>>();
    auto script = makeShaderScript(*shader, [presenterHolder] {
        auto presenter = presenterHolder->lock();
        return presenter ? static_cast<float>(presenter->inputTime()) : 0.0f;
    });
    if (!script)
        return fail(std::string(rawValue(*shader)) + ": the filter's script cannot be read", 1);

    auto view = HeadlessShareView::make();
    auto presenter = SharePresenter::make(NSURL::fileURLWithPath(input), script);
    *presenterHolder = presenter;
    presenter->setViewController(view);
    ProgressReporter reporter(framesTotal);
    double lastFrameAt = Clock::seconds();
    presenter->setFrameWrittenObserver([&](std::size_t framesDone, double) {
        lastFrameAt = Clock::seconds();
        reporter.frameWritten(framesDone);
    });
    presenter->viewDidLoad();

    std::optional<std::string> failure;
    auto ended = [&] {
        if (presenter->exportURL())
            return true;
        auto writer = presenter->writer();
        if (writer && !writer->writer())
            failure = "cannot create the movie file (see the line above)";
        else if (writer && writer->writer()->status() == AVAssetWriterStatus::Failed) {
            auto error = writer->writer()->error();
            failure = "writing the movie failed: " + (error ? error->localizedDescription : std::string("unknown error"));
        } else if (Clock::seconds() - lastFrameAt > stallSeconds)
            failure = "the export stopped: no frame for a minute";
        return failure.has_value();
    };
    while (!ended())
        NSRunLoop::main()->runUntil(ended, 1);
    reporter.end();
    auto exportURL = presenter->exportURL();
    // The presenter goes before the path is printed, so that its farewell lines come first.
    presenter->setFrameWrittenObserver(nullptr);
    std::weak_ptr<SharePresenter> released = presenter;
    presenter.reset();
    NSRunLoop::main()->runUntil([&] { return released.expired(); }, 5);
    if (failure || !exportURL)
        return fail(failure.value_or("the export did not finish"), 1);

    std::string path = exportURL->path();
    if (options.output) {
        if (auto problem = moveMovie(path, *options.output))
            return fail(*problem, 1);
        path = std::filesystem::absolute(*options.output).lexically_normal().string();
    }
    std::printf("%s\n", path.c_str());
    return 0;
}

}

Command exportCommand()
{
    return { "export", synopsis, "the Share screen's export: a filtered movie, with progress", run };
}

}
