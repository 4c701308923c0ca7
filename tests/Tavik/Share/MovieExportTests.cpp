/*
 * Tests MovieExport, which reads a source movie, passes each frame through a compiled script
 * pipeline on a Metal context and writes the result to a destination file. ExportRun starts one
 * export, drives the main run loop until it ends, and records read and written events and every
 * ended outcome through the export's observers. The tests use these records to check that an
 * export ends exactly once. They also check that frames go through in order, with the next frame
 * being filtered while the previous one is still encoding. Cancelling, a refused frame, a failed
 * finish or a reader that stops each give a typed error while the earlier file at the destination
 * stays and no temporary file remains.
 */
#include "AVFoundation/AVAssetReader.h"
#include "AVFoundation/AVAssetWriter.h"
#include "Foundation/NSRunLoop.h"
#include "Metal/MTLDevice.h"
#include "MovieFixtures.h"
#include "Tavik/Modules/Share/MovieExport.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSContext.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSScript.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace tavik;
namespace fs = std::filesystem;

namespace {

// This text is written to the destination in advance, so a test can tell whether the earlier file
// survived.
constexpr const char* earlier = "the earlier movie";

// Reads the whole file as bytes, for comparison with the earlier text.
std::string contents(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// One export through an empty pipeline, recording every outcome it reports.
struct ExportRun {
    // Each run has its own context on the default Metal device, and the pipeline is compiled
    // against it.
    std::shared_ptr<VSContext> context = VSContext::make(MTLCreateSystemDefaultDevice());
    std::shared_ptr<MovieExport> movieExport;
    std::vector<MovieExportOutcome> outcomes;
    // "read N" as frame N goes into the filter, "written N" once the encoder has taken it.
    std::vector<std::string> events;

    using Hook = std::function<void(ExportRun&, std::size_t)>;
    // The observers capture this, so an ExportRun must stay where it is while its export can still
    // report.
    ExportRun(const fs::path& source, std::optional<fs::path> destination, Hook afterFrame = {}, Hook beforeFilter = {})
    {
        auto runtime = VSScript(Value::dictionary({ { "pipeline", Value(Value::Array {}) } })).compile(*context);
        movieExport = MovieExport::make(NSURL::fileURLWithPath(source.string()), context, runtime,
            destination ? std::optional(NSURL::fileURLWithPath(destination->string())) : std::nullopt);
        movieExport->setObservers({
            .frameRead = [this, beforeFilter](double) {
                // When this observer fires, framesRead() already counts the frame going into the
                // filter, so the first event is "read 1".
                events.push_back("read " + std::to_string(movieExport->framesRead()));
                if (beforeFilter)
                    beforeFilter(*this, movieExport->framesRead());
            },
            .frameWritten = [this, afterFrame](std::size_t written, double) {
                events.push_back("written " + std::to_string(written));
                if (afterFrame)
                    afterFrame(*this, written);
            },
            .ended = [this](const MovieExportOutcome& outcome) { outcomes.push_back(outcome); },
        });
        movieExport->start();
        // Waits at most 60 s for the first outcome. If none comes, outcomes stays empty and the
        // assertions fail instead of hanging.
        NSRunLoop::main()->runUntil([this] { return !outcomes.empty(); }, 60);
        // Anything still in flight has its chance to report a second outcome.
        NSRunLoop::main()->runUntil([] { return false; }, 0.3);
    }

    const MovieExportError* error() const
    {
        // Null both when there is no outcome and when there are several, so asserting on it also
        // checks that the export ended only once.
        return outcomes.size() == 1 ? std::get_if<MovieExportError>(&outcomes.front()) : nullptr;
    }
};

class MovieExportTest : public testing::Test {
protected:
    fs::path source(int frames)
    {
        // Every call writes the same path, replacing any earlier source.
        auto path = m_folder.path() / "source.mov";
        EXPECT_TRUE(fixtures::writeMovie(path, 64, 48, frames));
        return path;
    }
    std::vector<std::string> names(const fs::path& folder) const
    {
        std::vector<std::string> result;
        // Lists only the folder's direct entries, sorted, so comparing with a single name also
        // shows that no temporary file was left beside it.
        for (const auto& entry : fs::directory_iterator(folder))
            result.push_back(entry.path().filename().string());
        std::sort(result.begin(), result.end());
        return result;
    }
    TemporaryDirectory m_folder;
};

}

TEST_F(MovieExportTest, FinishesOnceWithTheDestinationReplacedByTheCompleteMovie)
{
    auto movie = source(6);
    auto outputs = m_folder.path() / "out";
    fs::create_directory(outputs);
    fixtures::writeBytes(outputs / "movie.mov", earlier);
    // The destination already holds the earlier file, which a successful export must replace.
    ExportRun run(movie, outputs / "movie.mov");
    ASSERT_EQ(run.outcomes.size(), 1u);
    ASSERT_TRUE(std::holds_alternative<NSURL>(run.outcomes.front()));
    EXPECT_EQ(std::get<NSURL>(run.outcomes.front()).path(), (outputs / "movie.mov").string());
    EXPECT_EQ(run.movieExport->framesWritten(), 6u);
    EXPECT_EQ(names(outputs), std::vector<std::string> { "movie.mov" });
    // The earlier text is gone, so the file was really replaced and not kept.
    EXPECT_NE(contents(outputs / "movie.mov"), earlier);
}

// Every way an export can fail ends it once, with its kind and reason, leaving the destination
// as it was and no temporary file.
TEST_F(MovieExportTest, EachFailureIsOneTypedOutcomeAndTheEarlierFileSurvives)
{
    auto movie = source(6);
    struct Case {
        std::string name;
        std::function<void(ExportRun&, std::size_t)> afterFrame;
        MovieExportError::Kind kind;
        std::string reason;
        bool destinationFolderExists { true };
        ExportRun::Hook beforeFilter {};
    };
    auto outputs = m_folder.path() / "out";
    auto destination = outputs / "movie.mov";
    std::vector<Case> cases {
        { "cancelled after three frames",
            [](ExportRun& run, std::size_t written) {
                // Cancels from the writing observer once the third frame has reached the encoder.
                if (written == 3)
                    run.movieExport->cancel();
            },
            MovieExportError::Kind::Cancelled, "the export was cancelled" },
        // The decoder is ahead, the encoder holds earlier frames and this one is about to be filtered.
        { "cancelled while every stage has a frame", {},
            MovieExportError::Kind::Cancelled, "the export was cancelled", true,
            [](ExportRun& run, std::size_t read) {
                // Cancels from the reading observer as frame 4 goes into the filter.
                if (read == 4)
                    run.movieExport->cancel();
            } },
        { "the writer refuses a frame",
            [](ExportRun& run, std::size_t written) {
                if (written == 2)
                    run.movieExport->writer()->writer()->cancelWriting();
            },
            // Frames filtered meanwhile may already be with the encoder: which frame is refused first varies.
            MovieExportError::Kind::AppendFailed, "frame " },
        { "the movie cannot be put in place",
            [destination](ExportRun&, std::size_t written) {
                // After the last frame, a non-empty directory takes the destination's place, so
                // the final move fails with "Is a directory". The folder's contents then differ,
                // hence false for the folder check.
                if (written == 6) {
                    fs::remove(destination);
                    fs::create_directories(destination / "in the way");
                }
            },
            MovieExportError::Kind::FinishFailed, "cannot put the movie in place at " + destination.string() + ": Is a directory", false },
        { "the movie cannot be completed",
            [outputs](ExportRun&, std::size_t written) {
                // Removing the whole output folder before the finish leaves nowhere to complete
                // the movie.
                if (written == 6)
                    fs::remove_all(outputs);
            },
            MovieExportError::Kind::FinishFailed, "the movie could not be completed", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh output folder holding only the earlier file.
        fs::remove_all(outputs);
        fs::create_directory(outputs);
        fixtures::writeBytes(destination, earlier);
        ExportRun run(movie, destination, c.afterFrame, c.beforeFilter);
        ASSERT_TRUE(run.error());
        EXPECT_EQ(run.error()->kind, c.kind);
        // rfind with position 0 is a prefix test. A refused frame only has to start with "frame "
        // because its number varies, and the next line checks the rest.
        EXPECT_EQ(run.error()->reason.rfind(c.reason, 0), 0u) << run.error()->reason;
        if (c.kind == MovieExportError::Kind::AppendFailed)
            EXPECT_NE(run.error()->reason.find(" could not be written"), std::string::npos) << run.error()->reason;
        if (c.destinationFolderExists) {
            EXPECT_EQ(names(outputs), std::vector<std::string> { "movie.mov" });
            EXPECT_EQ(contents(destination), earlier);
        }
    }

    // A writer that cannot start: its folder does not exist.
    ExportRun unstarted(movie, m_folder.path() / "no such folder" / "movie.mov");
    ASSERT_TRUE(unstarted.error());
    EXPECT_EQ(unstarted.error()->kind, MovieExportError::Kind::CannotWrite);
    // The failure comes before any frame is read.
    EXPECT_EQ(unstarted.movieExport->framesRead(), 0u);

    // The name ends in .mov but the bytes are not a movie, which must give CannotRead.
    fixtures::writeBytes(m_folder.path() / "notes.mov", "not a movie");
    ExportRun unreadable(m_folder.path() / "notes.mov", destination);
    ASSERT_TRUE(unreadable.error());
    EXPECT_EQ(unreadable.error()->kind, MovieExportError::Kind::CannotRead);
}

// The filter takes the next frame while the previous one is still on its way to the encoder, and
// the movie still gets every frame in order.
TEST_F(MovieExportTest, TheNextFrameIsFilteredWhileThePreviousIsBeingWritten)
{
    auto movie = source(5);
    ExportRun run(movie, m_folder.path() / "movie.mov");
    ASSERT_EQ(run.outcomes.size(), 1u);
    ASSERT_TRUE(std::holds_alternative<NSURL>(run.outcomes.front()));
    // Gives an event's position in the log, so ordering becomes a comparison of positions.
    auto at = [&run](const std::string& event) { return std::find(run.events.begin(), run.events.end(), event) - run.events.begin(); };
    // Frame 2 is read before frame 1 is written, which shows that filtering and encoding overlap.
    EXPECT_LT(at("read 2"), at("written 1"));
    for (int frame = 1; frame <= 5; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_LT(at("read " + std::to_string(frame)), at("written " + std::to_string(frame)));
        if (frame > 1)
            EXPECT_LT(at("written " + std::to_string(frame - 1)), at("written " + std::to_string(frame)));
    }
    // The fifth frame written is the very last event.
    EXPECT_EQ(at("written 5"), static_cast<long>(run.events.size()) - 1);
    // Counting decoded frames shows that all 5 frames reached the movie.
    EXPECT_EQ(fixtures::run("ffprobe -v error -count_frames -show_entries stream=nb_read_frames -of csv=p=0 '"
                  + (m_folder.path() / "movie.mov").string() + "'"),
        "5\n");
}

// A reader that stops mid-way, while earlier frames are still being encoded, ends the export
// with the reader's failure, not with a shorter movie reported as complete.
TEST_F(MovieExportTest, AReaderStoppingMidWayFailsTheExportWithTheReadersError)
{
    auto movie = source(12);
    auto outputs = m_folder.path() / "out";
    fs::create_directory(outputs);
    fixtures::writeBytes(outputs / "movie.mov", earlier);
    ExportRun run(movie, outputs / "movie.mov", {}, [](ExportRun& run, std::size_t read) {
        // Stopping the underlying reader once frame 5 is read must produce a read error naming
        // that frame, not a shorter movie.
        if (read == 5)
            run.movieExport->reader()->reader()->cancelReading();
    });
    ASSERT_TRUE(run.error());
    EXPECT_EQ(run.error()->kind, MovieExportError::Kind::CannotRead);
    EXPECT_NE(run.error()->reason.find(": reading stopped after frame 5"), std::string::npos) << run.error()->reason;
    EXPECT_EQ(names(outputs), std::vector<std::string> { "movie.mov" });
    EXPECT_EQ(contents(outputs / "movie.mov"), earlier);
}
