/*
 * Runs the tavik executable as a child process, with its standard output and error captured
 * through pipes, and provides shell and file helpers for the tests. The constructor forks and
 * execs. pump reads whatever either pipe has ready. waitForError pumps until a text shows up on
 * stderr. wait drains both pipes to end of file before reaping the child, and caches the result.
 * The destructor kills and reaps a child that was never waited for.
 */
#include "TavikProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

TavikProcess::TavikProcess(const std::vector<std::string>& arguments, Options options)
{
    int out[2], err[2];
    // O_CLOEXEC keeps these descriptors out of the executed program. dup2 gives the copies on
    // descriptors 1 and 2 no such flag, so those copies survive.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipes";
        return;
    }
    std::vector<std::string> words { TAVIK_EXECUTABLE };
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    m_pid = ::fork();
    if (m_pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        // Standard input comes from /dev/null, so tavik cannot wait on the terminal.
        int devNull = ::open("/dev/null", O_RDONLY);
        ::dup2(devNull, STDIN_FILENO);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        // A forked child inherits the signal mask and any ignored signals, and exec keeps both.
        // Resetting them lets the signals the tests send reach tavik with their default action
        // unless tavik installs its own handler.
        for (int signal : { SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ })
            std::signal(signal, SIG_DFL);
        if (options.fileSizeLimit) {
            // The soft and hard limits are the same, so the child cannot raise its own limit.
            rlimit limit { *options.fileSizeLimit, *options.fileSizeLimit };
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    // The parent has closed its write ends, so reads see end of file once the child and its
    // descendants close theirs.
    m_out = out[0];
    m_err = err[0];
}

TavikProcess::~TavikProcess()
{
    // An unwaited child is killed and reaped, so a failed test leaves no running tavik or zombie
    // behind.
    if (!m_waited && m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        wait();
    }
}

bool TavikProcess::pump()
{
    pollfd fds[2] { { m_out, POLLIN, 0 }, { m_err, POLLIN, 0 } };
    // poll ignores negative descriptors. With both pipes closed and an infinite timeout, poll
    // would never return, so pump returns false instead.
    if (m_out < 0 && m_err < 0)
        return false;
    while (::poll(fds, 2, -1) < 0 && errno == EINTR) { }
    for (auto& fd : fds) {
        // POLLHUP or POLLERR without data still leads to a read, which returns 0 or -1 and closes
        // that pipe.
        if (fd.fd < 0 || !(fd.revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        char chunk[4096];
        ssize_t count = ::read(fd.fd, chunk, sizeof chunk);
        // The buffer is chosen before the descriptor is reset, while fd.fd still equals the
        // member.
        std::string& text = fd.fd == m_out ? m_result.out : m_result.err;
        if (count > 0) {
            text.append(chunk, static_cast<std::size_t>(count));
            continue;
        }
        ::close(fd.fd);
        (fd.fd == m_out ? m_out : m_err) = -1;
    }
    return true;
}

bool TavikProcess::waitForError(const std::string& text)
{
    while (m_result.err.find(text) == std::string::npos) {
        // The function returns false if stderr closes before the text appears.
        if (m_err < 0 || !pump())
            return false;
    }
    return true;
}

void TavikProcess::sendSignal(int signal) const
{
    ::kill(m_pid, signal);
}

TavikProcess::Result TavikProcess::wait()
{
    // Later calls, including the destructor's check, get the cached result.
    if (m_waited)
        return m_result;
    // Both pipes are drained before waitpid, so the child never blocks on a full pipe while the
    // parent waits for it.
    while (pump()) { }
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) { }
    m_waited = true;
    m_result.killedBySignal = WIFSIGNALED(status);
    // A killed child gets 128 + signal, as in a shell. For example, SIGKILL gives 137.
    m_result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return m_result;
}

TavikProcess::Result runTavik(const std::vector<std::string>& arguments, TavikProcess::Options options)
{
    // The temporary's destructor finds m_waited set and sends no kill.
    return TavikProcess(arguments, options).wait();
}

std::string quoted(const std::filesystem::path& path)
{
    std::string text = "'";
    for (char c : path.string())
        text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

std::string shellOutput(const std::string& command)
{
    std::string output;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << command;
        return output;
    }
    char chunk[4096];
    // fread returns 0 at end of file or on error, which ends the loop.
    while (std::size_t count = std::fread(chunk, 1, sizeof chunk, pipe))
        output.append(chunk, count);
    // pclose returns the command's wait status, so any nonzero exit fails the test.
    EXPECT_EQ(::pclose(pipe), 0) << command;
    return output;
}

void shell(const std::string& command)
{
    shellOutput(command);
}

std::vector<double> frameTimes(const std::filesystem::path& movie)
{
    // ffprobe prints one pts_time per line for the first video stream.
    std::istringstream lines(shellOutput("ffprobe -v error -select_streams v:0 -show_entries frame=pts_time -of csv=p=0 "
        + quoted(movie)));
    std::vector<double> times;
    for (std::string line; std::getline(lines, line);) {
        // Empty lines are skipped, which keeps stod from throwing on them.
        if (!line.empty())
            times.push_back(std::stod(line));
    }
    return times;
}

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void writeText(const std::filesystem::path& path, const std::string& text)
{
    // The temporary stream is flushed and closed at the end of this statement.
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> folderEntries(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives no fixed order, so the names are sorted.
    std::sort(names.begin(), names.end());
    return names;
}
