/*
 * Runs the export subcommand in the same process with standard output and error captured, then
 * checks the exit status, the text on each stream and the written movie as ffprobe sees it. The
 * fixture points the main bundle at the resources folder before each test, and afterwards clears
 * it and turns standard-error printing back off, so no test leaves state for the next. A table of
 * bad invocations checks that each one prints a prefixed message on standard error only, with
 * status 2 for misuse of the options and 1 for problems with the files. The last test calls the
 * progress formatters directly.
 */
#include "Foundation/NSBundle.h"
#include "Foundation/Print.h"
#include "MovieFixtures.h"
#include "Tavik/CommandLine/CommandLine.h"
#include "Tavik/CommandLine/ExportProgress.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tavik;

namespace {

// The exit status and everything the command printed on each stream during one run.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome runTavik(std::vector<std::string> arguments)
{
    // The program name goes in first so the vector looks like the argv of main, with the real
    // arguments from index 1.
    arguments.insert(arguments.begin(), "tavik");
    // These pointers point into the strings of arguments, so nothing may be inserted after this
    // point; the by-value parameter outlives the call.
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // Both captures are open across the whole call, and each Get call ends its own capture.
    int status = runCommandLine(static_cast<int>(argv.size()), argv.data());
    std::string out = testing::internal::GetCapturedStdout();
    return { status, out, testing::internal::GetCapturedStderr() };
}

std::string lastLine(const std::string& text)
{
    // Trailing newlines are skipped. For "a\nb\n\n", end is 2 and start is 1, so the result is
    // "b". Text made only of newlines, or empty text, gives "".
    auto end = text.find_last_not_of('\n');
    if (end == std::string::npos)
        return "";
    auto start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

class ExportCommandTest : public testing::Test {
protected:
    void SetUp() override { NSBundle::setMainBundlePathForTesting(std::filesystem::path(TAVIK_RESOURCES_DIR)); }
    void TearDown() override
    {
        NSBundle::setMainBundlePathForTesting(std::nullopt);
        // The command sends diagnostic lines to standard error for the rest of the process.
        setPrintsToStandardError(false);
    }
    // Each test gets its own fresh folder for sources and outputs.
    TemporaryDirectory m_folder;
};

}

TEST_F(ExportCommandTest, WritesTheMovieWhereAskedWithPlainProgressAndPrintsItsPathLast)
{
    auto source = m_folder.path() / "clip.mov";
    // 64 by 48 pixels with 12 frames; the probe below expects the same size and frame count back,
    // encoded as h264.
    ASSERT_TRUE(fixtures::writeMovie(source, 64, 48, 12));
    auto output = m_folder.path() / "out.mov";
    auto outcome = runTavik({ "export", "--filter", "vhsFilter", "--output", output.string(), source.string() });
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // The output path must be the last line on standard output, with progress kept on standard
    // error.
    EXPECT_EQ(lastLine(outcome.out), output.string());
    EXPECT_TRUE(std::filesystem::is_regular_file(output));
    // Not a terminal: plain lines, the last one complete.
    EXPECT_NE(outcome.err.find("12/12 frames, "), std::string::npos) << outcome.err;
    // No carriage return means the progress was never redrawn in place.
    EXPECT_EQ(outcome.err.find('\r'), std::string::npos);
    // The path is wrapped in single quotes for the shell, and the probe prints codec, width,
    // height and frames read.
    std::string probe = fixtures::run("ffprobe -v error -count_frames -show_entries stream=nb_read_frames,width,height,codec_name -of csv=p=0 '"
        + output.string() + "'");
    EXPECT_EQ(probe, "h264,64,48,12\n");
}

TEST_F(ExportCommandTest, BadInputGivesOneClearLineAndAFailingStatus)
{
    auto source = m_folder.path() / "clip.mov";
    ASSERT_TRUE(fixtures::writeMovie(source, 64, 48, 2));
    auto text = m_folder.path() / "notes.txt";
    fixtures::writeBytes(text, "hello");
    auto locked = m_folder.path() / "locked";
    std::filesystem::create_directory(locked);
    ::chmod(locked.c_str(), 0500);
    bool lockHolds = ::access(locked.c_str(), W_OK) != 0; // not so for a superuser

    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    };
    std::vector<Case> cases {
        { { "export", (m_folder.path() / "missing.mp4").string() }, 1, "missing.mp4: no such file" },
        { { "export", text.string() }, 1, "notes.txt: not a video" },
        { { "export", "--filter", "nosuch", source.string() }, 2, "no filter named nosuch (see tavik filters)" },
        { { "export", "--output", (m_folder.path() / "no/such/out.mov").string(), source.string() }, 1, "no such folder" },
        { { "export", "--output", m_folder.path().string(), source.string() }, 1, "is a folder" },
        { { "export", "--filter" }, 2, "--filter needs a value" },
        { { "export", "--speed", "2" }, 2, "unknown option --speed" },
        { { "export", "a.mov", "b.mov" }, 2, "one input only" },
    };
    // The case is added only when the permission really blocks writing, because otherwise the
    // export would succeed.
    if (lockHolds)
        cases.push_back({ { "export", "--output", (locked / "out.mov").string(), source.string() }, 1, "folder is not writable" });
    for (const auto& c : cases) {
        auto outcome = runTavik(c.arguments);
        EXPECT_EQ(outcome.status, c.status) << c.message;
        // Every failure carries the command prefix, and standard output stays empty so nothing can
        // be mistaken for an output path.
        EXPECT_NE(outcome.err.find("tavik export: "), std::string::npos) << outcome.err;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.out, "") << c.message;
    }
    ::chmod(locked.c_str(), 0700);
}

TEST_F(ExportCommandTest, HelpDescribesTheCommandAndTheUsageListsIt)
{
    auto help = runTavik({ "export", "--help" });
    EXPECT_EQ(help.status, 0);
    // Help goes to standard output with status 0.
    EXPECT_NE(help.out.find("Usage: tavik export [--filter NAME | --script FILE.js] [--output PATH] [--] [INPUT]"), std::string::npos);
    EXPECT_NE(help.out.find("export1.mov"), std::string::npos);
    auto usage = runTavik({ "--help" });
    // The general usage text, shown without a subcommand, must list the same synopsis.
    EXPECT_NE(usage.out.find("tavik export [--filter NAME | --script FILE.js] [--output PATH] [--] [INPUT]"), std::string::npos);
}

TEST(ExportProgress, BarAndLineShowFramesRateAndTimeLeft)
{
    // 45 of 90 frames after 1.5 s gives 30.0 fps. The 45 frames left take 1.5 s at that rate,
    // shown as 0:02, and a bar of width 10 is half filled.
    ExportProgress half { 45, 90, 1.5 };
    EXPECT_EQ(progressBar(half, 10), "[#####-----]  45/90 frames  30.0 fps  0:02 left");
    EXPECT_EQ(progressLine(half), "45/90 frames, 30.0 fps, 0:02 left");
    // With no time elapsed the rate is 0.0 and the time left is unknown.
    EXPECT_EQ(progressLine({ 0, 90, 0 }), "0/90 frames, 0.0 fps, ?:?? left");
    // A total of 0 means the total is unknown, so the "/total" part is dropped; 7 frames in 1 s is
    // 7.0 fps.
    EXPECT_EQ(progressLine({ 7, 0, 1 }), "7 frames, 7.0 fps, ?:?? left");
    // Past the total, the bar stays full at its width of 4 and the time left is 0:00; 120 frames
    // in 2 s is 60.0 fps.
    EXPECT_EQ(progressBar({ 120, 90, 2 }, 4), "[####]  120/90 frames  60.0 fps  0:00 left");
}
