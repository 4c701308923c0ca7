/*
 * Tests the tavik command line end to end. Each test builds inputs in the fixture's own temporary
 * folder, mostly with ffmpeg, and runs tavik as a child process through runTavik or TavikProcess.
 * The tests then check the exit status, standard output, standard error and what is left on disk.
 * The rules checked are these: exit 0 with only the result's path on standard output, 1 for failed
 * inputs or outputs, 2 for usage errors; a destination is replaced only by a complete result; no
 * hidden temporary files are left behind. ffmpeg and ffprobe must be on the PATH.
 */
#include "TavikProcess.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// This text is written into destinations before a run and compared byte for byte afterwards, which
// shows that a failed run left them untouched.
constexpr const char* earlier = "an earlier file that must survive";

class CommandLine : public testing::Test {
protected:
    // Every file lives in this test's own temporary folder, so tests never see one another's
    // files.
    fs::path at(const std::string& name) const { return m_folder.path() / name; }

    // A testsrc movie of `frames` frames at 30 fps; `format` "mov" or "mpegts".
    fs::path movie(const std::string& name, const std::string& size, int frames, const std::string& extra = "")
    {
        auto path = at(name);
        // The source is lavfi testsrc at 30 fps with exactly `frames` frames. `extra` goes just
        // before the output path, so it can add options such as "-f mpegts". shellOutput reports a
        // nonzero ffmpeg exit as a test failure.
        shell("ffmpeg -v error -y -f lavfi -i testsrc=size=" + size + ":rate=30 -frames:v " + std::to_string(frames)
            + " -pix_fmt yuv420p -c:v libx264 -preset ultrafast " + extra + " " + quoted(path));
        return path;
    }

    fs::path passThrough()
    {
        auto path = at("pass.js");
        // The script has an empty pipeline, so it adds no nodes.
        writeText(path, R"({ "pipeline": [] })");
        return path;
    }

    fs::path earlierFile(const std::string& name)
    {
        auto path = at(name);
        writeText(path, earlier);
        return path;
    }

    // Hidden files left in the folder: temporary movies, lock files.
    std::vector<std::string> leftovers() const
    {
        std::vector<std::string> hidden;
        // folderEntries returns sorted names, so the leftovers list has a fixed order and can be
        // compared with a vector directly.
        for (auto& name : folderEntries(m_folder.path()))
            if (name.starts_with('.'))
                hidden.push_back(name);
        return hidden;
    }

    TemporaryDirectory m_folder;
};

bool increasingFromZero(const std::vector<double>& times)
{
    // An empty list fails, and so does a first time more than 1e-3 from zero.
    if (times.empty() || std::abs(times.front()) > 1e-3)
        return false;
    // adjacent_find stops at the first pair that does not increase. For example, { 0, 0.033, 0.033
    // } stops at its second pair and fails.
    return std::adjacent_find(times.begin(), times.end(), [](double a, double b) { return b <= a; }) == times.end();
}

pid_t deadProcess()
{
    // The child exits at once and the parent reaps it. The returned pid therefore belongs to a
    // process that has ended, which the leftover names below rely on.
    pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

}

// 1. The movie replaces the destination in one step, only when complete.
TEST_F(CommandLine, AnExportReplacesTheDestinationOnlyWithACompleteMovie)
{
    // big has 30 frames at 320x240, so its export exceeds the 4000-byte file size limit used
    // below.
    auto clip = movie("clip.mov", "64x48", 12);
    auto big = movie("big.mov", "320x240", 30);
    auto notes = earlierFile("notes.txt");
    auto destination = earlierFile("out.mov");
    auto fifo = at("fifo.mov");
    // A FIFO as the destination must be refused as "not a regular file". The check at the end
    // confirms that it is still a FIFO and was not replaced.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto script = passThrough().string();
    struct Case {
        std::string name;
        std::vector<std::string> arguments;
        TavikProcess::Options options;
        std::string message;
    };
    for (const auto& c : std::vector<Case> {
             { "full disk", { "export", "--script", script, "--output", destination, big }, { 4000 }, "File too large" },
             { "no video", { "export", "--script", script, "--output", destination, notes }, {}, "not a video" },
             { "a FIFO", { "export", "--script", script, "--output", fifo, clip }, {}, "not a regular file" },
         }) {
        SCOPED_TRACE(c.name);
        auto result = runTavik(c.arguments, c.options);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_TRUE(fileText(destination) == earlier);
        // Failures must remove their temporary movie as well as keep the destination.
        EXPECT_EQ(leftovers(), std::vector<std::string> {});
    }
    struct stat info {};
    EXPECT_TRUE(::stat(fifo.c_str(), &info) == 0 && S_ISFIFO(info.st_mode));

    auto result = runTavik({ "export", "--output", destination, clip });
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, destination.string() + "\n");
    // Twelve frame times mean that the whole clip reached the destination.
    EXPECT_EQ(frameTimes(destination).size(), 12u);
    EXPECT_EQ(leftovers(), std::vector<std::string> {});
}

// 2. Interruptions stop cleanly; a later run clears what dead runs left.
TEST_F(CommandLine, SignalsStopTheExportCleanlyAndDeadRunsLeftoversGo)
{
    auto clip = movie("long.mov", "64x48", 60);
    auto destination = earlierFile("out.mov");
    auto script = passThrough().string();
    for (int signal : { SIGINT, SIGTERM, SIGHUP, SIGPIPE }) {
        SCOPED_TRACE(signal);
        TavikProcess child({ "export", "--script", script, "--output", destination, clip });
        // Waiting until stderr shows "/60 frames" means the export is in progress before it is
        // signalled.
        ASSERT_TRUE(child.waitForError("/60 frames"));
        // Stopped, the child cannot finish before the signal is pending.
        child.sendSignal(SIGSTOP);
        child.sendSignal(signal);
        child.sendSignal(SIGCONT);
        auto result = child.wait();
        EXPECT_FALSE(result.killedBySignal);
        // tavik handles the signal and exits on its own with 128 + signal, for example 130 for
        // SIGINT. killedBySignal must be false because wait() reports a child killed by a signal
        // with the same number.
        EXPECT_EQ(result.status, 128 + signal) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(fileText(destination) == earlier);
        EXPECT_EQ(leftovers(), std::vector<std::string> {});
    }

    std::string dead = std::to_string(deadProcess());
    std::string live = std::to_string(::getpid());
    // Three names carry the pid of the ended process and one carries this test process's own pid.
    // After a run, only the live process's file may remain.
    for (auto name : { ".tavik-export-" + dead + "-0.mov", "..tavik-export-" + dead + "-0.mov." + dead + "-0.partial",
             ".export1.mov." + dead + "-3.partial", ".tavik-export-" + live + "-0.mov" })
        writeText(at(name), "x");
    // Any successful export run clears the leftovers of ended runs.
    auto result = runTavik({ "export", "--script", script, "--output", destination, movie("clip.mov", "64x48", 3) });
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(leftovers(), std::vector<std::string> { ".tavik-export-" + live + "-0.mov" });
}

// 3. Default names as documented; one writer per destination.
TEST_F(CommandLine, EveryRunWithoutOutputReplacesExportOneAndASecondExportToAPathIsRefused)
{
    auto clip = movie("clip.mov", "64x48", 3);
    auto script = passThrough().string();
    auto first = runTavik({ "export", "--script", script, clip });
    auto second = runTavik({ "export", "--script", script, clip });
    ASSERT_EQ(first.status, 0) << first.err;
    // The captured output ends in a newline, so the compared file name includes "\n".
    EXPECT_EQ(fs::path(first.out).filename(), "export1.mov\n");
    // The second run without --output prints the same path, so it replaces export1.mov rather than
    // choosing a new name.
    EXPECT_EQ(second.out, first.out);

    auto destination = at("out.mov");
    TavikProcess running({ "export", "--script", script, "--output", destination, movie("long.mov", "64x48", 60) });
    ASSERT_TRUE(running.waitForError("/60 frames"));
    // Stopping the first export keeps it writing out.mov while the second export starts, so the
    // refusal is certain.
    running.sendSignal(SIGSTOP);
    auto refused = runTavik({ "export", "--script", script, "--output", destination, clip });
    running.sendSignal(SIGCONT);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "tavik export: " + destination.string() + ": another tavik export is writing this file\n");
    auto finished = running.wait();
    EXPECT_EQ(finished.status, 0) << finished.err;
    // The stopped export resumes and finishes with all 60 frames after the refusal.
    EXPECT_EQ(frameTimes(destination).size(), 60u);
}

// 4. Pictures: the format the name asks for, written atomically.
TEST_F(CommandLine, RenderWritesTheAskedFormatAtomicallyOrRefusesBeforeWork)
{
    auto picture = at("in.png");
    shell("ffmpeg -v error -y -f lavfi -i testsrc=size=64x48 -frames:v 1 " + quoted(picture));
    auto earlierPicture = earlierFile("earlier.png");
    struct Case {
        std::string output;
        TavikProcess::Options options;
        int status;
        std::string start; // the first bytes of the file afterwards
    };
    // The cases are: .jpg; .JPEG, which shows the extension is matched regardless of case; .png;
    // .gif, refused as a usage error with no file; and earlier.png under a 100-byte file size
    // limit, which fails and keeps its old content. An empty `start` means the file must not
    // exist.
    for (const auto& c : std::vector<Case> {
             { "out.jpg", {}, 0, "\xFF\xD8\xFF" },
             { "OUT.JPEG", {}, 0, "\xFF\xD8\xFF" },
             { "out.png", {}, 0, "\x89PNG" },
             { "out.gif", {}, 2, "" },
             { "earlier.png", { 100 }, 1, earlier },
         }) {
        SCOPED_TRACE(c.output);
        auto result = runTavik({ "render", "--filter", "vhsFilter", picture, "-o", at(c.output) }, c.options);
        EXPECT_EQ(result.status, c.status) << result.err;
        // The "tavik render: " prefix must appear exactly when the run fails.
        EXPECT_EQ(result.err.find("tavik render: ") != std::string::npos, c.status != 0) << result.err;
        // fileText of a missing file is empty, so this check also passes when nothing may be
        // written; the next line checks existence.
        EXPECT_TRUE(fileText(at(c.output)).substr(0, c.start.size()) == c.start);
        EXPECT_EQ(fs::exists(at(c.output)), !c.start.empty());
    }
    EXPECT_TRUE(fileText(earlierPicture) == earlier);
    EXPECT_EQ(leftovers(), std::vector<std::string> {});
}

// 5. Bounded reads: no endless input, no blocking, no unbounded pipeline.
TEST_F(CommandLine, InputsThatNeverEndOrBlockAreRefusedAndHugePipelinesCapped)
{
    auto clip = movie("clip.mov", "64x48", 3);
    auto fifo = at("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto large = at("large.js");
    // The JSON is valid, but 4 MiB of trailing spaces push the file over the size cap.
    writeText(large, R"({ "pipeline": [] })" + std::string(4 * 1024 * 1024, ' '));
    auto huge = at("huge.js");
    std::string nodes;
    // The 150,000 nodes exceed the cap of 100000. This case still exits with 0, with the cap's
    // message on stderr.
    for (int i = 0; i < 150'000; ++i)
        nodes += i ? R"(,{"name":"fork"})" : R"({"name":"fork"})";
    writeText(huge, R"({ "pipeline": [)" + nodes + "] }");
    auto out = at("out.mov").string();
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    };
    for (const auto& c : std::vector<Case> {
             { { "export", "--script", "/dev/zero", "--output", out, clip }, 1, "/dev/zero: not a regular file" },
             { { "export", "--script", fifo, "--output", out, clip }, 1, "fifo: not a regular file" },
             { { "export", "--output", out, fifo }, 1, "fifo: not a regular file" },
             { { "render", "--filter", "vhsFilter", fifo, "-o", at("x.png") }, 1, "fifo: not a regular file" },
             { { "export", "--script", large, "--output", out, clip }, 1, "larger than 4 MB" },
             { { "export", "--script", huge, "--output", out, clip }, 0, "VSScript: pipeline larger than 100000 nodes" },
         }) {
        SCOPED_TRACE(c.arguments[2]);
        auto result = runTavik(c.arguments);
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

// 6. Streams whose clock or picture size misbehave still give a movie timed from zero.
TEST_F(CommandLine, StreamsThatBreakTheReadersAssumptionsExportInOrderFromZero)
{
    auto first = movie("a.ts", "64x48", 10, "-f mpegts");
    auto again = movie("b.ts", "64x48", 10, "-f mpegts");
    auto larger = movie("c.ts", "96x64", 10, "-f mpegts");
    // In the concatenation, the second part's clock starts again, so timestamps go backwards. In
    // resized.ts, the picture grows from 64x48 to 96x64 partway through.
    shell("cat " + quoted(first) + " " + quoted(again) + " > " + quoted(at("backwards.ts")));
    shell("cat " + quoted(first) + " " + quoted(larger) + " > " + quoted(at("resized.ts")));
    // Starts just before the MPEG-TS clock wraps at 2^33 ticks of 90 kHz.
    movie("wrapping.ts", "64x48", 20, "-f mpegts -output_ts_offset 95443.5");
    // Cut in the middle of a packet; key frames with their headers every 5 frames let decoding resume.
    auto whole = movie("whole.ts", "64x48", 45, "-f mpegts -g 5 -x264-params repeat-headers=1");
    std::string bytes = fileText(whole);
    // Dropping the first third plus 77 bytes removes the stream's start, and decoding must resume
    // at a later key frame.
    writeText(at("damaged.ts"), bytes.substr(bytes.size() / 3 + 77));
    auto script = passThrough().string();
    struct Case {
        std::string input;
        std::size_t frames; // 0: some
    };
    // Each concatenation gives 10 + 10 frames, and wrapping.ts has 20. For damaged.ts, 0 means any
    // count is accepted.
    for (const auto& c : std::vector<Case> { { "backwards.ts", 20 }, { "resized.ts", 20 }, { "wrapping.ts", 20 }, { "damaged.ts", 0 } }) {
        SCOPED_TRACE(c.input);
        auto output = at(c.input + ".mov");
        auto result = runTavik({ "export", "--script", script, "--output", output, at(c.input) });
        ASSERT_EQ(result.status, 0) << result.err;
        auto times = frameTimes(output);
        EXPECT_TRUE(increasingFromZero(times));
        if (c.frames) {
            EXPECT_EQ(times.size(), c.frames);
        }
        // At 30 fps, 20 frames end at 19/30, about 0.63 s. A last time of 1.5 s or more would show
        // a clock jump carried into the movie.
        EXPECT_LT(times.empty() ? 0 : times.back(), 1.5);
        // The output keeps the first picture size, 64x48, even where the input grows.
        EXPECT_EQ(shellOutput("ffprobe -v error -show_entries stream=width,height -of csv=p=0 " + quoted(output)), "64,48\n");
    }

    // A start so damaged that nothing can be decoded (its only headers are gone) fails at once, saying why.
    auto once = fileText(movie("once.ts", "64x48", 10, "-f mpegts"));
    // This is the same cut as damaged.ts, but without repeated headers, so nothing after the cut
    // can be decoded.
    writeText(at("headless.ts"), once.substr(once.size() / 3 + 77));
    auto result = runTavik({ "export", "--script", script, "--output", at("out.mov"), at("headless.ts") });
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("headless.ts: no picture size can be read"), std::string::npos) << result.err;
}

// 7 and 8: extreme attributes, wrong successes.
TEST_F(CommandLine, ExtremeAttributesTruncatedInputsAndUnknownNodesAreSaidOnStandardError)
{
    auto clip = movie("clip.mov", "64x48", 12);
    auto whole = movie("whole.mp4", "64x48", 60, "-movflags +faststart");
    auto truncated = at("truncated.mp4");
    std::string bytes = fileText(whole);
    // With faststart, the index is at the front, so the half file keeps its header but lacks data.
    // tavik warns and still exits with 0.
    writeText(truncated, bytes.substr(0, bytes.size() / 2));
    auto extreme = at("extreme.js");
    // Attributes of ±1e30 must not make either command fail.
    writeText(extreme, R"({ "pipeline": [ { "name": "vhsFilter", "attr": { "tracking": 1e30, "noise": -1e30 } },
        { "name": "vhsFilter", "attr": { "tracking": -1e30, "time": 1e30 } } ] })");
    auto unknown = at("unknown.js");
    writeText(unknown, R"({ "pipeline": [ { "name": "sparkle" } ] })");
    auto out = at("out.mov").string();
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    };
    for (const auto& c : std::vector<Case> {
             { { "export", "--script", extreme, "--output", out, clip }, 0, "" },
             { { "render", "--script", extreme, clip, "-o", at("x.png") }, 0, "" },
             { { "export", "--output", out, truncated }, 0, "warning: the input ended early: " },
             { { "export", "--output", clip, clip }, 1, "clip.mov: is the input; give another file name" },
             { { "export", "--script", unknown, "--output", out, clip }, 0, "### VSScript:makeNode Invalid node name sparkle" },
         }) {
        SCOPED_TRACE(c.arguments[1] + " " + c.arguments[2]);
        auto result = runTavik(c.arguments);
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        // Standard output holds the result's path alone.
        std::string path = c.arguments[0] == "export" ? out : at("x.png").string();
        // On success, standard output holds only the result's path and a newline. On failure, it
        // is empty.
        EXPECT_EQ(result.out, c.status ? "" : path + "\n");
    }
    EXPECT_EQ(frameTimes(clip).size(), 12u);
}

// 9. One set of conventions for every subcommand.
TEST_F(CommandLine, EveryCommandSaysTheRealReasonWithOneExitCodeScheme)
{
    // The input's name starts with a dash, so it can only be given after "--".
    auto clip = movie("-clip.mov", "64x48", 3);
    auto nested = at("nested.js");
    // 600 nested arrays exceed the parser's depth cap of 512.
    writeText(nested, std::string(600, '[') + std::string(600, ']'));
    auto broken = at("broken.js");
    writeText(broken, "{\n  \"pipeline\": [ }\n");
    auto unreadable = at("unreadable.js");
    writeText(unreadable, "{}");
    ::chmod(unreadable.c_str(), 0);
    // A superuser can read the file despite mode 0, so the permission case is added only when the
    // read is really refused.
    bool permissionsHold = ::access(unreadable.c_str(), R_OK) != 0; // not so for a superuser
    auto out = at("out.mov").string();
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string err; // a part of the one line on standard error
    };
    std::vector<Case> cases {
        { { "export", "--script", at("missing.js"), "--", clip }, 1, "missing.js: no such file" },
        { { "export", "--script", broken, "--", clip }, 1, "broken.js: parse error at line 2 column 17" },
        { { "export", "--script", nested, "--", clip }, 1, "nested.js: nesting deeper than 512 levels" },
        { { "export", "--script", m_folder.path(), "--", clip }, 1, ": is a folder" },
        { { "render", "--script", m_folder.path(), "-o", at("x.png"), "--", clip }, 1, ": is a folder" },
        { { "export", "--output", out, "--", at("missing.mov") }, 1, "missing.mov: no such file" },
        { { "export", "--output", out, m_folder.path() }, 1, ": is a folder" },
        { { "export", "--speed", "2" }, 2, "unknown option --speed" },
        { { "render", "--speed", "2" }, 2, "unknown option --speed" },
        { { "filters", "--speed" }, 2, "takes no arguments" },
        { { "render", "--filter", "nosuch", "-o", at("x.png"), "--", clip }, 2, "no filter named nosuch" },
        { { "render", "--filter", "vhsFilter", "-o", at("x.png"), "--", at("missing.png") }, 1, "missing.png: no such file" },
        { { "nosuch" }, 2, "unknown command 'nosuch'" },
        // The engine was set up before the input turned out to hold no picture.
        { { "render", "--filter", "vhsFilter", "-o", at("x.png"), "--", nested }, 1, "nested.js: no picture in the file" },
    };
    if (permissionsHold)
        cases.push_back({ { "export", "--script", unreadable, "--", clip }, 1, "unreadable.js: Permission denied" });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        auto result = runTavik(c.arguments);
        EXPECT_EQ(result.status, c.status);
        EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
        // "Success" would mean a zero errno was printed as the reason.
        EXPECT_EQ(result.err.find("Success"), std::string::npos) << result.err;
        // Failures print nothing on standard output: no diagnostic lines of the engine either.
        EXPECT_EQ(result.out, "");
    }
    for (std::string command : { "export", "render", "filters" }) {
        auto help = runTavik({ command, "--help" });
        EXPECT_EQ(help.status, 0) << command;
        EXPECT_EQ(help.out.rfind("Usage: tavik " + command, 0), 0u) << help.out;
    }
    // An input named like an option, after "--".
    auto result = runTavik({ "export", "--output", out, "--", clip });
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, out + "\n");
}

// 9. Odd picture sizes are refused before any work, with the reason.
TEST_F(CommandLine, OddPictureSizesAreRefusedBeforeAnyWork)
{
    // Both sizes have an odd width and height. The PNG codec stores them exactly, so tavik sees
    // the odd size.
    for (std::string size : { "321x241", "1x1" }) {
        SCOPED_TRACE(size);
        auto source = at(size + ".mov");
        shell("ffmpeg -v error -y -f lavfi -i testsrc=size=" + size + ":rate=30 -frames:v 3 -c:v png " + quoted(source));
        auto result = runTavik({ "export", "--output", at("out.mov"), source });
        EXPECT_EQ(result.status, 1);
        // The whole stderr must be this one line.
        EXPECT_EQ(result.err, "tavik export: " + source.string() + ": the picture is " + size
                + "; the movie needs an even width and height\n");
        EXPECT_FALSE(fs::exists(at("out.mov")));
    }
}
