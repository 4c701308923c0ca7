/*
 * Runs the tavik executable through runTavik and checks its exit status, standard output and
 * standard error for the window command and the screenshot subcommand. Usage errors exit with 2
 * and print the usage line; other failures exit with 1. A successful screenshot prints the output
 * path and writes a PNG, whose size is read from its header.
 */
#include "TavikProcess.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

// The PNG's width and height, read from its header; zeros when it is no PNG.
std::pair<unsigned, unsigned> pngSize(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    // The buffer is zero-filled, so a file shorter than 24 bytes fails the read and gives { 0, 0
    // }.
    unsigned char header[24] {};
    // Only bytes 1 to 3 are checked against the letters P, N and G.
    if (!file.read(reinterpret_cast<char*>(header), sizeof header) || header[1] != 'P' || header[2] != 'N' || header[3] != 'G')
        return { 0, 0 };
    // This reads a big-endian 32-bit number starting at the given offset.
    auto number = [&](int at) { return unsigned(header[at]) << 24 | unsigned(header[at + 1]) << 16 | unsigned(header[at + 2]) << 8 | header[at + 3]; };
    // In a PNG, the IHDR chunk puts the width at offset 16 and the height at offset 20.
    return { number(16), number(20) };
}

}

TEST(ApplicationCommand, WithoutADisplayTheWindowIsRefusedInOneLineAndHelpSaysHowToOpenIt)
{
    // With neither variable set, no display server can be found, so the window cannot open.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    for (const std::vector<std::string>& arguments : { std::vector<std::string> {}, std::vector<std::string> { "--screen", "320x640@1" } }) {
        auto result = runTavik(arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find("no display to open the window on"), std::string::npos) << result.err;
        // Exactly one newline means the refusal is a single line, with no extra diagnostics.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_EQ(result.out, "");
    }
    auto help = runTavik({ "--help" });
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("tavik [--screen WxH@S]\n      opens the application in a window on the Home screen"), std::string::npos)
        << help.out;
    EXPECT_NE(help.out.find("tavik screenshot (home|share)"), std::string::npos) << help.out;
}

TEST(ScreenshotCommand, RefusesWhatItCannotShowAndRendersTheHomeScreenAfterRealFrames)
{
    TemporaryDirectory folder;
    auto out = (folder.path() / "home.png").string();
    struct Case {
        std::vector<std::string> arguments;
        std::string err;
    };
    // Each case is a usage error. It must exit with 2, give its reason, print the usage line and
    // create no output file.
    const std::vector<Case> cases {
        { { "screenshot", "-o", out }, "name one screen: home or share" },
        { { "screenshot", "settings", "-o", out }, "name one screen: home or share" },
        { { "screenshot", "home" }, "-o OUT.png is needed" },
        { { "screenshot", "home", "--filter", "nosuch", "-o", out }, "'nosuch' is none of the carousel's filters" },
        { { "screenshot", "home", "--filter", "vhsFilter", "-o", out }, "'vhsFilter' is none of the carousel's filters" },
        { { "screenshot", "home", "--time", "-1", "-o", out }, "--time wants a number of seconds" },
        { { "screenshot", "home", "--speed", "2", "-o", out }, "unknown option --speed" },
    };
    for (const auto& c : cases) {
        auto result = runTavik(c.arguments);
        EXPECT_EQ(result.status, 2) << c.err;
        EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("usage: tavik screenshot"), std::string::npos) << result.err;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.err;
    }
    auto help = runTavik({ "screenshot", "--help" });
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: tavik screenshot", 0), 0u) << help.out;

    // The expected 780 by 1688 is twice 390 by 844, which are the screen's points at scale 2.
    auto shot = runTavik({ "screenshot", "home", "--filter", "cartoon", "--time", "0.3", "-o", out });
    EXPECT_EQ(shot.status, 0) << shot.err;
    EXPECT_EQ(shot.out, out + "\n");
    // The phone's screen at scale 2.
    EXPECT_EQ(pngSize(out), (std::pair<unsigned, unsigned> { 780, 1688 }));

    // The parent folder does not exist, so writing fails at run time. That exits with 1, not with
    // the usage status 2.
    auto unwritable = runTavik({ "screenshot", "home", "--time", "0", "-o", (folder.path() / "missing" / "x.png").string() });
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.err.find("cannot write"), std::string::npos) << unwritable.err;
}
