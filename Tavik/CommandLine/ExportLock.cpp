#include "Tavik/CommandLine/ExportLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavik {

std::unique_ptr<ExportLock> ExportLock::acquire(const std::string& destination, std::string& error)
{
    std::filesystem::path target(destination);
    std::string path = (target.parent_path() / ("." + target.filename().string() + ".tavik-lock")).string();
    // A holder that releases between our open and our flock has unlinked the file we hold: retry.
    for (int attempt = 0; attempt < 100; ++attempt) {
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) {
            error = "cannot make the lock file " + path + ": " + std::strerror(errno);
            return nullptr;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            int code = errno;
            ::close(fd);
            error = code == EWOULDBLOCK ? destination + ": another tavik export is writing this file"
                                        : "cannot lock " + path + ": " + std::strerror(code);
            return nullptr;
        }
        struct stat held {}, named {};
        if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_ino == named.st_ino
            && held.st_dev == named.st_dev)
            return std::make_unique<ExportLock>(path, fd);
        ::close(fd);
    }
    error = "cannot lock " + path + ": it keeps changing";
    return nullptr;
}

ExportLock::ExportLock(std::string path, int fd)
    : m_path(std::move(path))
    , m_fd(fd)
{
}

ExportLock::~ExportLock()
{
    // Unlinked while still held, so that no waiter locks a file about to vanish unnoticed.
    ::unlink(m_path.c_str());
    ::close(m_fd);
}

}
