/*
 * Implements `tavik export`. It checks the arguments, the input, the filter or script and the
 * destination before any work, then takes the export lock. It then drives a SharePresenter with a
 * headless view and spins the main run loop until the presenter reports an outcome. A
 * frame-written observer feeds a ProgressReporter on standard error and refreshes a stall timer; a
 * caught interruption signal, or a minute with no frame, turns into cancelExport. The presenter
 * and its render context are let go and the run loop is drained before the movie's path is
 * printed, so the engine's last messages come before the result.
 */
#include "Tavik/CommandLine/ExportCommand.h"

#include "Tavik/CommandLine/Arguments.h"
#include "Tavik/CommandLine/ExportLock.h"
#include "Tavik/CommandLine/ExportProgress.h"
#include "Tavik/CommandLine/InputFiles.h"
#include "Tavik/CommandLine/InterruptionSignals.h"
#include "Tavik/Modules/Share/ExportFiles.h"
#include "Tavik/Modules/Share/HeadlessShareView.h"
#include "Tavik/Modules/Share/SharePresenter.h"
#include "Tavik/VideoProcessing/MetalShader.h"
#include "Tavik/VideoProcessing/MetalShaderScript.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSContext.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSScript.h"

#include "AVFoundation/AVAsset.h"
#include "AVFoundation/AVAssetTrack.h"
#include "AVFoundation/AVMediaFormat.h"
#include "Foundation/Clock.h"
#include "Foundation/NSBundle.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/NSRunLoop.h"
#include "Foundation/NSURL.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSVideoWriter.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace tavik {

namespace {

namespace fs = std::filesystem;

constexpr const char* command = "export";
constexpr const char* synopsis = "export [--filter NAME | --script FILE.js] [--output PATH] [--] [INPUT]";
constexpr const char* help =
    "Usage: tavik export [--filter NAME | --script FILE.js] [--output PATH] [--] [INPUT]\n"
    "\n"
    "Renders INPUT (default: the sample video) through a filter into an H.264 QuickTime movie,\n"
    "as the Share screen does, and prints the movie's path, alone, on standard output.\n"
    "\n"
    "  --filter NAME     a filter of `tavik filters` (default: the first one offered)\n"
    "  --script FILE.js  a script file of one's own instead (an empty pipeline passes frames through)\n"
    "  --output PATH     where the movie goes (default: export1.mov in the documents folder; each\n"
    "                    run of this command replaces it, since the name alternates with\n"
    "                    export0.mov only between exports of one running application)\n"
    "  --                ends the options, for an INPUT that begins with '-'\n"
    "\n"
    "The movie is written beside PATH under a temporary name and replaces PATH only when it is\n"
    "complete: a failure or an interruption (Ctrl-C, SIGTERM, SIGHUP, SIGPIPE) leaves PATH as it\n"
    "was. A second export to the same PATH while one runs is refused. Progress, warnings and the\n"
    "engine's messages go to standard error: a bar on a terminal, one line per tenth otherwise.\n"
    "Exit status: 0 done, 1 failed, 2 usage, 128 + the signal's number when interrupted.\n";
// The last resort against a loop that waits for ever: a failure signal should always come first.
constexpr double stallSeconds = 60;

// Reports under the command's name through reportFailure and returns that as the exit status; the
// status defaults to a plain failure and callers pass exitUsage or 128 + signal where those apply.
int fail(const std::string& message, int status = exitFailure)
{
    return reportFailure(command, message, status);
}

// Shows export progress on standard error: on a terminal, a bar redrawn in place; otherwise, a
// line for each tenth of the expected frames.
class ProgressReporter {
public:
    // A framesTotal of 0 (length unknown) is allowed: the bar then stays empty and only the frames
    // done are counted. Whether standard error is a terminal is decided once, here.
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
        // Example: 90 expected frames give a step of 9, so lines print at 9, 18, … 90; with fewer
        // than 10 frames, or a total of 0, the step is 1 and every frame prints.
        std::size_t step = std::max<std::size_t>(1, m_progress.framesTotal / 10);
        if (framesDone % step == 0 || framesDone == m_progress.framesTotal)
            std::fprintf(stderr, "%s\n", progressLine(m_progress).c_str());
    }

    void end()
    {
        // Ends the redrawn bar's line so that later messages start on a fresh one; if no frame was
        // ever drawn, there is no line to end.
        if (m_onTerminal && m_progress.framesDone)
            std::fputc('\n', stderr);
    }

private:
    ExportProgress m_progress;
    bool m_onTerminal;
    double m_start;
};

// The same device and inode mean one file, whatever names or links lead to it.
bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The file the movie is to replace (through a symbolic link, the file it names), or why the movie
// cannot go to `path`.
std::optional<std::string> destinationProblem(const std::string& path, const std::string& input, fs::path& target)
{
    // The error code keeps these filesystem calls from throwing; a path that cannot be resolved
    // shows up in the stat checks below instead.
    std::error_code error;
    target = fs::absolute(path, error).lexically_normal();
    // Only a symbolic link is resolved, so the movie replaces the file the link names rather than
    // the link itself; weakly_canonical also copes with a link whose target does not exist yet.
    struct stat link {};
    if (::lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
        target = fs::weakly_canonical(target, error);
    struct stat info {};
    // An existing destination must be a regular file, and it must not be the input (compared by
    // device and inode), so the movie never replaces the video it is reading.
    if (::stat(target.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return path + ": is a folder; give a file name";
        if (!S_ISREG(info.st_mode))
            return path + ": not a regular file (a device, pipe or socket); give a file name";
        struct stat source {};
        if (::stat(input.c_str(), &source) == 0 && sameFile(info, source))
            return path + ": is the input; give another file name";
    } else if (errno != ENOENT) {
        // ENOENT is accepted because the movie will create the file; any other stat error, such as
        // a denied permission, is reported with its system message.
        return path + ": " + std::strerror(errno);
    }
    // The target's folder must exist and be writable, because the movie is written there before it
    // replaces the target.
    fs::path folder = target.parent_path();
    if (!fs::is_directory(folder, error))
        return folder.string() + ": no such folder";
    if (::access(folder.c_str(), W_OK) != 0)
        return folder.string() + ": folder is not writable";
    return std::nullopt;
}

// The described default: the writer's next name, in the documents folder.
std::optional<std::string> defaultDestination(std::string& problem)
{
    // Takes the first documents folder and creates it if it is absent; any failure leaves the
    // reason in `problem` and returns nothing.
    auto folders = NSFileManager::defaultManager()->URLsForDirectory(NSSearchPathDirectory::NSDocumentDirectory);
    if (folders.empty()) {
        problem = "there is no documents folder";
        return std::nullopt;
    }
    std::string folder = folders.front().path();
    if (auto error = NSFileManager::defaultManager()->createDirectoryAtPath(folder, true)) {
        problem = error->message;
        return std::nullopt;
    }
    // The file name comes from VSVideoWriter, so the command writes where the application's next
    // export would.
    return (fs::path(folder) / VSVideoWriter::nextExportFileName()).string();
}

// Returns the script to render, or null with `problem` and `status` set. A --script file is used
// ahead of any filter; an unknown filter name is a usage error (status 2), while an unreadable
// script is a failure (status 1).
std::shared_ptr<const VSScript> chooseScript(const ParsedArguments& options,
    const std::shared_ptr<std::weak_ptr<SharePresenter>>& presenterHolder, std::string& problem, int& status)
{
    status = exitFailure;
    if (auto file = options.value("--script")) {
        auto script = readScriptFile(*file, problem);
        return script;
    }
    auto& offered = offeredMetalShaders();
    auto filter = options.value("--filter");
    // With no --filter, the first offered shader is used; an empty offered list leaves no shader,
    // and the message then names an empty filter.
    std::optional<MetalShader> shader = filter ? metalShaderNamed(*filter)
                                               : (offered.empty() ? std::nullopt : std::optional(offered.front()));
    if (!shader) {
        problem = "no filter named " + filter.value_or("") + " (see tavik filters)";
        status = exitUsage;
        return nullptr;
    }
    // Fallback scripts animate from the time of the frame being exported.
    auto script = makeShaderScript(*shader, [presenterHolder] {
        // The holder is filled only after the presenter is made, so until then, and once the
        // presenter is gone, the script's time reads 0.
        auto presenter = presenterHolder->lock();
        return presenter ? static_cast<float>(presenter->inputTime()) : 0.0f;
    });
    if (!script)
        problem = std::string(rawValue(*shader)) + ": the filter's script cannot be read";
    return script;
}

struct SourceFacts {
    std::size_t framesExpected { 0 };
};

std::optional<std::string> inspectSource(const std::string& input, SourceFacts& facts)
{
    auto asset = AVURLAsset::make(NSURL::fileURLWithPath(input));
    auto videoTracks = asset->tracksWithMediaType(AVMediaTypeVideo);
    if (videoTracks.empty())
        return input + ": not a video";
    auto size = videoTracks.front()->naturalSize();
    // The negated test also rejects NaN; each side must lie in 1..16384.
    if (!(size.width >= 1 && size.height >= 1 && size.width <= 16384 && size.height <= 16384))
        return input + ": no picture size can be read (the start of the video is missing or damaged)";
    // Refused before any work: the movie's H.264 in 4:2:0 cannot hold an odd width or height.
    auto width = static_cast<long>(size.width), height = static_cast<long>(size.height);
    // An odd side is refused before any lock or render; for example, 1279x720 fails here.
    if (width % 2 || height % 2)
        return input + ": the picture is " + std::to_string(width) + "x" + std::to_string(height)
            + "; the movie needs an even width and height";
    // The track's own length: the asset's counts from zero, so a stream starting late looks longer.
    CMTime length = videoTracks.front()->timeRange().duration;
    double seconds = CMTimeGetSeconds(length.isNumeric() ? length : asset->duration());
    double rate = videoTracks.front()->nominalFrameRate();
    // Only a finite count that is above 0 and below 1e9 is kept; otherwise framesExpected stays 0,
    // meaning unknown to the progress display and to endedEarly. Example: 10 s at 29.97 fps rounds
    // to 300 frames.
    if (std::isfinite(seconds * rate) && seconds * rate > 0 && seconds * rate < 1e9)
        facts.framesExpected = static_cast<std::size_t>(std::lround(seconds * rate));
    return std::nullopt;
}

// A read that stopped well short of the length the file announces (a frame or two of rounding aside).
bool endedEarly(std::size_t framesRead, std::size_t framesExpected)
{
    // The tolerance is the larger of 2 frames and 2% of the expected count. With 300 expected it
    // is 6, so 293 frames read counts as early and 294 does not; an expected count of 0 never
    // warns.
    return framesExpected && framesRead + std::max<std::size_t>(2, framesExpected / 50) < framesExpected;
}

int run(const std::vector<std::string>& arguments)
{
    ParsedArguments options;
    if (auto problem = parseArguments(arguments, { "--filter", "--script", "--output" }, {}, options))
        return reportUsage(command, *problem, synopsis);
    if (options.help) {
        std::fputs(help, stdout);
        return 0;
    }
    // After "--", or after the options, at most one operand may remain.
    if (options.operands.size() > 1)
        return reportUsage(command, "one input only", synopsis);
    if (options.value("--filter") && options.value("--script"))
        return reportUsage(command, "give --filter or --script, not both", synopsis);

    std::string input;
    if (!options.operands.empty()) {
        input = options.operands.front();
    } else {
        // With no operand, the sample video from the application bundle is exported.
        auto sample = NSBundle::mainBundle()->pathForResource("video", "mp4");
        if (!sample)
            return fail("the sample video is missing from the application bundle");
        input = *sample;
    }
    if (auto problem = inputFileProblem(input))
        return fail(*problem);

    // A shared holder of a weak pointer lets the script's time closure, made before the presenter
    // exists, reach the presenter later without keeping it alive past its reset below.
    auto presenterHolder = std::make_shared<std::weak_ptr<SharePresenter>>();
    std::string problem;
    int status = exitFailure;
    auto script = chooseScript(options, presenterHolder, problem, status);
    if (!script)
        return fail(problem, status);

    std::string requested;
    if (auto output = options.value("--output")) {
        requested = *output;
    } else if (auto chosen = defaultDestination(problem)) {
        requested = *chosen;
    } else {
        return fail(problem);
    }
    fs::path destination;
    if (auto destinationError = destinationProblem(requested, input, destination))
        return fail(*destinationError);

    SourceFacts facts;
    if (auto sourceError = inspectSource(input, facts))
        return fail(*sourceError);

    // The lock is taken on the resolved target, so two paths that name one file through a link
    // share one lock; it is held until run returns, and every check that needs no lock has already
    // run.
    auto lock = ExportLock::acquire(destination.string(), problem);
    if (!lock)
        return fail(problem);
    removeStaleExportFiles(destination.parent_path().string());
    InterruptionSignals signals;

    auto view = HeadlessShareView::make();
    // The destination and both observers are set before viewDidLoad, the last step of the setup.
    auto presenter = SharePresenter::make(NSURL::fileURLWithPath(input), script);
    *presenterHolder = presenter;
    presenter->setViewController(view);
    presenter->setExportDestination(NSURL::fileURLWithPath(destination.string()));
    std::optional<MovieExportOutcome> outcome;
    // Both observers capture locals of this frame by reference; they are cleared below before the
    // presenter is released.
    presenter->setExportEndObserver([&](const MovieExportOutcome& ended) { outcome = ended; });
    ProgressReporter reporter(facts.framesExpected);
    double lastProgressAt = Clock::seconds();
    presenter->setFrameWrittenObserver([&](std::size_t framesDone, double) {
        lastProgressAt = Clock::seconds();
        reporter.frameWritten(framesDone);
    });
    presenter->viewDidLoad();

    // Each pass runs the main loop for up to a second and returns early on an outcome or a signal.
    // A signal cancels the export, and so do stallSeconds without a written frame. The loop ends
    // only on an outcome, so a cancel can be repeated on later passes until the presenter reports
    // one.
    auto stopped = [&] { return outcome.has_value() || InterruptionSignals::caught() != 0; };
    while (!outcome) {
        NSRunLoop::main()->runUntil(stopped, 1);
        if (int signal = InterruptionSignals::caught(); signal && !outcome)
            presenter->cancelExport(std::string("interrupted by ") + InterruptionSignals::name(signal));
        else if (!outcome && Clock::seconds() - lastProgressAt > stallSeconds)
            presenter->cancelExport("the export stopped: no frame for a minute");
    }
    reporter.end();
    // Read while the presenter is still held, for the early-end check below.
    std::size_t framesRead = presenter->currentExport()->framesRead();
    presenter->setFrameWrittenObserver(nullptr);
    presenter->setExportEndObserver(nullptr);
    // Its render context's farewell line comes before the result.
    std::weak_ptr<SharePresenter> released = presenter;
    // Weak pointers watch the presenter and its render context; after the reset, the loop runs for
    // up to 5 s until both are destroyed.
    std::weak_ptr<VSContext> context = presenter->context();
    presenter.reset();
    NSRunLoop::main()->runUntil([&] { return released.expired() && context.expired(); }, 5);

    // An error that comes with a caught signal is reported as an interruption, for example status
    // 130 for SIGINT (signal 2); any other error exits with 1.
    if (const auto* error = std::get_if<MovieExportError>(&*outcome)) {
        if (int signal = InterruptionSignals::caught())
            return fail(error->reason + "; " + requested + " is as it was", 128 + signal);
        return fail(error->reason);
    }
    if (endedEarly(framesRead, facts.framesExpected))
        std::fprintf(stderr, "tavik export: warning: the input ended early: %zu of %zu frames read\n", framesRead,
            facts.framesExpected);
    // The printed path is the one requested, made absolute and normalized, not the target that a
    // link led to.
    std::string path = fs::absolute(requested).lexically_normal().string();
    std::printf("%s\n", path.c_str());
    std::fflush(stdout);
    // The movie is in place; a signal now (a closed pipe on standard output) is still reported.
    if (int signal = InterruptionSignals::caught())
        return 128 + signal;
    return 0;
}

}

Command exportCommand()
{
    return { "export", synopsis, "the Share screen's export: a filtered movie, with progress", run, help };
}

}
