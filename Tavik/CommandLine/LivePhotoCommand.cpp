/*
 * Defines the live-photo command. It parses one movie path and an optional --save, asks the
 * LivePhoto writer for a still-and-movie pair, and can add that pair to the photo library. Both
 * framework calls finish through callbacks, so the command spins the main run loop until each
 * callback sets an atomic flag. While they run, standard output is pointed at standard error, and
 * the resulting paths are printed one per line only after that redirect ends.
 */
#include "Tavik/CommandLine/LivePhotoCommand.h"

#include "Foundation/NSRunLoop.h"
#include "Photos/PHAssetCreationRequest.h"
#include "Photos/PHPhotoLibrary.h"
#include "QuillhammerComponents/media/LivePhoto.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace tavik {

namespace {

// Writes the message, prefixed with the command name, to standard error and passes the status
// through, so callers can return fail(...) directly. The callers use 2 for usage errors and 1 for
// failures.
int fail(const std::string& message, int status)
{
    std::fprintf(stderr, "tavik live-photo: %s\n", message.c_str());
    return status;
}

// Standard output carries the two paths alone: the writer's diagnostic lines go to standard
// error while this lives.
class DiagnosticsToStandardError {
public:
    // Saves the real standard output and flushes what is buffered so that it still goes there.
    // Then it makes descriptor 1 a copy of standard error.
    DiagnosticsToStandardError()
        : m_saved(::dup(STDOUT_FILENO))
    {
        std::fflush(stdout);
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
    }
    ~DiagnosticsToStandardError()
    {
        std::fflush(stdout);
        // If dup failed, the saved copy is -1 and output stays on standard error.
        if (m_saved >= 0) {
            ::dup2(m_saved, STDOUT_FILENO);
            ::close(m_saved);
        }
    }
    DiagnosticsToStandardError(const DiagnosticsToStandardError&) = delete;
    DiagnosticsToStandardError& operator=(const DiagnosticsToStandardError&) = delete;

private:
    int m_saved;
};

// Runs the main run loop in slices, with 1 as runUntil's limit, until `done` holds. The callbacks
// below capture locals by reference, so the caller must not go on before they have fired.
template<typename Done>
void waitFor(Done done)
{
    while (!done())
        NSRunLoop::main()->runUntil(done, 1);
}

}

Command livePhotoCommand()
{
    return { "live-photo", "live-photo INPUT [--save]",
        "writes a Live Photo pair (IMG.JPG, IMG.MOV) from a movie; --save puts it into the Pictures folder; prints both paths",
        [](const std::vector<std::string>& arguments) {
            std::optional<std::string> input;
            bool saveToLibrary = false;
            // Any argument starting with '-' other than --save is refused, and a lone "-" counts
            // as an option too. A second non-option is also refused.
            for (const std::string& argument : arguments) {
                if (argument == "--save")
                    saveToLibrary = true;
                else if (!argument.empty() && argument[0] == '-')
                    return fail("unknown option " + argument, 2);
                else if (input)
                    return fail("takes one movie", 2);
                else
                    input = argument;
            }
            if (!input)
                return fail("usage: tavik live-photo INPUT [--save]", 2);
            std::error_code code;
            // The error_code overload does not throw. A missing path, an unreadable parent or a
            // folder all give false and the same message.
            if (!std::filesystem::is_regular_file(*input, code))
                return fail(*input + ": no such file", 1);
            // The writer is given an absolute, normalized path: "clips/../a.mov" run from /tmp
            // becomes "/tmp/a.mov".
            std::string path = std::filesystem::absolute(*input).lexically_normal().string();

            std::vector<std::string> written;
            {
                // Scoped with the waits, so the writer's diagnostics go to standard error. The
                // redirect is undone before the paths are printed.
                DiagnosticsToStandardError redirect;
                std::atomic<bool> done { false };
                std::optional<quillhammer::LivePhotoPair> pair;
                std::optional<NSError> error;
                quillhammer::LivePhoto::writePair(quillhammer::VideoAsset(path),
                    [&](std::optional<quillhammer::LivePhotoPair> result, std::optional<NSError> failure) {
                        pair = std::move(result);
                        error = std::move(failure);
                        done = true;
                    });
                waitFor([&] { return done.load(); });
                if (!pair)
                    return fail(error ? error->localizedDescription() : "no Live Photo was written", 1);
                written = { pair->imagePath, pair->moviePath };

                if (saveToLibrary) {
                    auto library = PHPhotoLibrary::sharedPhotoLibrary();
                    std::atomic<bool> finished { false };
                    library->performChanges(
                        [&] {
                            auto request = PHAssetCreationRequest::creationRequestForAsset();
                            request->addResourceWithType(PHAssetResourceType::Photo, NSURL::fileURLWithPath(pair->imagePath));
                            request->addResourceWithType(PHAssetResourceType::PairedVideo, NSURL::fileURLWithPath(pair->moviePath));
                        },
                        [&](bool success, std::optional<NSError> failure) {
                            // Reuses `error`, which is cleared on success, so the check below
                            // reads only this call's outcome.
                            error = success ? std::nullopt : failure;
                            finished = true;
                        });
                    waitFor([&] { return finished.load(); });
                    if (error)
                        return fail("cannot save to the photo library: " + error->localizedDescription(), 1);
                    // With --save, the printed paths are replaced by the files of the last asset
                    // the library holds.
                    auto saved = library->savedAssets();
                    written.clear();
                    for (const auto& file : saved.back())
                        written.push_back(file.string());
                }
            }
            // Printed after the redirect has ended, so these are the only lines on standard
            // output.
            for (const std::string& file : written)
                std::printf("%s\n", std::filesystem::path(file).lexically_normal().c_str());
            return 0;
        } };
}

}
