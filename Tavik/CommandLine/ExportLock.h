#pragma once

#include <memory>
#include <string>

namespace tavik {

// Keeps a second `tavik export` from writing the same file while one is at it: a lock file held
// with flock beside the destination, removed on release. The kernel drops the lock of a process
// that dies, so a leftover lock file never blocks.
class ExportLock {
public:
    // Null, with the reason in `error`, when another process holds the lock or it cannot be made.
    static std::unique_ptr<ExportLock> acquire(const std::string& destination, std::string& error);
    ExportLock(std::string path, int fd);
    ~ExportLock();
    ExportLock(const ExportLock&) = delete;
    ExportLock& operator=(const ExportLock&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
    int m_fd;
};

}
