#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// The real `tavik` program in a child process, its standard output and error read through pipes.
class TavikProcess {
public:
    struct Options {
        // RLIMIT_FSIZE: a disk that fills up after this many bytes of any one file.
        std::optional<std::size_t> fileSizeLimit;
    };
    struct Result {
        // The exit status; 128 + the signal's number when a signal ended it.
        int status { -1 };
        bool killedBySignal { false };
        std::string out;
        std::string err;
    };

    explicit TavikProcess(const std::vector<std::string>& arguments, Options options = {});
    ~TavikProcess();

    // Reads until standard error holds `text`; false when the program closed it first.
    bool waitForError(const std::string& text);
    void sendSignal(int signal) const;
    Result wait();

private:
    // Reads whatever is ready from either pipe, blocking until something is; false at the end of both.
    bool pump();

    pid_t m_pid { -1 };
    int m_out { -1 };
    int m_err { -1 };
    Result m_result;
    bool m_waited { false };
};

TavikProcess::Result runTavik(const std::vector<std::string>& arguments, TavikProcess::Options options = {});

// Shell command lines for fixtures; fails the test when the command fails.
void shell(const std::string& command);
std::string shellOutput(const std::string& command);
std::string quoted(const std::filesystem::path& path);
// Frame timestamps of a movie's video as ffprobe decodes them, in seconds.
std::vector<double> frameTimes(const std::filesystem::path& movie);
std::string fileText(const std::filesystem::path& path);
void writeText(const std::filesystem::path& path, const std::string& text);
// Names in `folder`, hidden ones included, sorted.
std::vector<std::string> folderEntries(const std::filesystem::path& folder);
