/*
 * Drives the command-line render command through its argument list, using a 32×24 mid-grey PNG as
 * input. It checks the pixels the command writes and the exit status it returns for malformed or
 * failing requests. The render helper swallows the command's stdout and stderr so its messages
 * stay out of the test output. After each refused case the output file must still be absent.
 */
#include "Tavik/CommandLine/CatalogueCommands.h"
#include "Tavik/CommandLine/FrameFiles.h"

#include "TemporaryDirectory.h"

#include "CoreGraphics/CGImage.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace tavik;

namespace {

int render(const std::vector<std::string>& arguments)
{
    // Each Capture call is paired with a GetCaptured call below, which ends the redirection; the
    // captured text is discarded.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int status = renderCommand().run(arguments);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    return status;
}

std::string writeGreyPicture(const TemporaryDirectory& folder)
{
    auto picture = CGImage::make(32, 24);
    // Four bytes per pixel: the three colour bytes are set to 128 and the fourth, alpha, to fully
    // opaque.
    for (std::size_t i = 0; i < 32 * 24; ++i) {
        std::uint8_t* p = picture->data() + 4 * i;
        p[0] = p[1] = p[2] = 128;
        p[3] = 255;
    }
    std::string path = (folder.path() / "grey.png").string();
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(writePNG(*picture, path));
    return path;
}

}

TEST(RenderCommand, RunsAPictureThroughAScriptFile)
{
    TemporaryDirectory folder;
    std::string input = writeGreyPicture(folder);
    std::string script = (folder.path() / "red-off.js").string();
    // The gain triple scales red, green and blue. With 128 as input, 0 gives 0, 1 keeps 128, and 2
    // gives 256, which is held at 255.
    std::ofstream(script) << R"({"pipeline": [{"name": "gain", "attr": {"gain": [0, 1, 2]}}]})";
    std::string output = (folder.path() / "out.png").string();

    ASSERT_EQ(render({ "--script", script, input, "-o", output }), 0);
    std::string error;
    auto result = readFrame(output, 0, error);
    ASSERT_TRUE(result) << error;
    EXPECT_EQ(result->width(), 32u);
    // Row 10, column 10, at four bytes per pixel. The grey input is uniform, so any inner pixel
    // would do.
    const std::uint8_t* p = result->row(10) + 4 * 10;
    EXPECT_EQ(p[2], 0);   // red
    EXPECT_EQ(p[1], 128); // green
    EXPECT_EQ(p[0], 255); // blue, doubled and held at white
}

TEST(RenderCommand, RefusesBadRequestsWithoutWritingAnything)
{
    TemporaryDirectory folder;
    std::string input = writeGreyPicture(folder);
    std::string output = (folder.path() / "out.png").string();
    std::string notJSON = (folder.path() / "broken.js").string();
    std::ofstream(notJSON) << "{ pipeline";
    std::string notJPEG = (folder.path() / "photo.jpg").string();
    // These files are named as pictures but are not valid ones, so the arguments are accepted and
    // the reading fails.
    std::ofstream(notJPEG) << "\xff\xd8 not really";
    std::string notPNG = (folder.path() / "photo.png").string();
    std::ofstream(notPNG) << "\x89PNG not really";
    // 2 for a request that cannot be understood, 1 for one that failed.
    struct Case {
        std::vector<std::string> arguments;
        int status;
    };
    // Combining --filter with --script is refused as 2, while a --script file that does not parse
    // gets 1. A missing -o, a negative, non-numeric or nan --time, a --square of 0 or 1e9, and an
    // unknown flag are all 2.
    for (const auto& [arguments, status] : std::initializer_list<Case> {
             { {}, 2 },
             { { "--filter", "cartoon", input }, 2 },
             { { "--filter", "cartoon", "-o", output }, 2 },
             { { "--filter", "nosuchfilter", input, "-o", output }, 2 },
             { { "--filter", "cartoon", "--script", notJSON, input, "-o", output }, 2 },
             { { "--script", notJSON, input, "-o", output }, 1 },
             { { "--filter", "cartoon", "--time", "soon", input, "-o", output }, 2 },
             { { "--filter", "cartoon", "--time", "-1", input, "-o", output }, 2 },
             { { "--filter", "cartoon", "--time", "nan", input, "-o", output }, 2 },
             { { "--filter", "cartoon", "--square", "0", input, "-o", output }, 2 },
             { { "--filter", "cartoon", "--square", "1e9", input, "-o", output }, 2 },
             { { "--filter", "cartoon", (folder.path() / "missing.mp4").string(), "-o", output }, 1 },
             { { "--filter", "cartoon", notJSON, "-o", output }, 1 },
             { { "--filter", "cartoon", notJPEG, "-o", output }, 1 },
             { { "--filter", "cartoon", notPNG, "-o", output }, 1 },
             { { "--filter", "cartoon", input, "-o", output, "--bogus" }, 2 },
             { { "--filter" }, 2 },
         }) {
        std::string joined;
        for (const auto& a : arguments)
            joined += a + " ";
        EXPECT_EQ(render(arguments), status) << joined;
        // Checked after every case, so a case that wrote output yet returned the right status
        // still fails.
        EXPECT_FALSE(std::filesystem::exists(output)) << joined;
    }
}
