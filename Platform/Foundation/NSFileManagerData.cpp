// Reading and atomically writing whole files.
#include "Foundation/NSFileManager.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Owns one descriptor and closes it on destruction, unless the descriptor is negative or close()
// has already run.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) { }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }
    // Closing can report a late write error, so it is checked where data matters.
    bool close()
    {
        int fd = m_fd;
        // The member is cleared before closing, so the destructor never closes the same number
        // again, even when close fails.
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// Uses the same refusal rules and messages as the path operations of the file manager.
std::optional<FileError> refuse(const std::string& path, std::string_view action)
{
    if (path.empty())
        return FileError::make(ENOENT, action, "an empty path");
    if (path.find('\0') != std::string::npos)
        return FileError::make(EINVAL, action, "a path holding a NUL character");
    return std::nullopt;
}

// New files get the mode an ordinary creation would give them: 0666 less the umask. The umask
// is read, not set, so that other threads never see it changed.
mode_t modeForNewFile()
{
    // The status file holds a line such as "Umask:\t0022"; strtoul in base 8 skips the tab, and
    // 0666 & ~022 gives 0644. Without that line, 0644 is used.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0)
            return 0666 & ~static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
    return 0644;
}

bool writeAll(int fd, const Value::Data& data)
{
    size_t written = 0;
    while (written < data.size()) {
        // write may take fewer bytes than asked, so the loop continues from where it stopped;
        // EINTR retries the same chunk.
        auto count = ::write(fd, data.data() + written, data.size() - written);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        written += static_cast<size_t>(count);
    }
    return true;
}

// Makes the rename itself durable.
void syncFolder(const std::string& folder)
{
    // A folder that cannot be opened is skipped, and the result of fsync is not checked.
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0)
        ::fsync(fd.get());
}

} // namespace

std::optional<Value::Data> NSFileManager::contentsAtPath(const std::string& path, FileError* error) const
{
    auto fail = [&](FileError reason) -> std::optional<Value::Data> {
        if (error)
            *error = std::move(reason);
        return std::nullopt;
    };
    if (auto refusal = refuse(path, "read"))
        return fail(*refusal);
    // Non-blocking so that opening a pipe does not wait for a writer.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        return fail(FileError::make(errno, "read", path));
    struct stat info;
    // fstat on the open descriptor checks the very file that was opened, whatever the path may
    // name afterwards.
    if (::fstat(fd.get(), &info) != 0)
        return fail(FileError::make(errno, "read", path));
    if (S_ISDIR(info.st_mode))
        return fail(FileError::make(EISDIR, "read", path));
    if (!S_ISREG(info.st_mode))
        return fail(FileError::make(EINVAL, "read", path + " (not a regular file)"));

    Value::Data data;
    // st_size only sizes the reservation; the read loop below decides the real length.
    data.reserve(static_cast<size_t>(info.st_size));
    // Sizes of some files (under /proc) are not known ahead, so read until the end.
    std::uint8_t buffer[65536];
    while (true) {
        auto count = ::read(fd.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return fail(FileError::make(errno, "read", path));
        }
        if (count == 0)
            break;
        data.insert(data.end(), buffer, buffer + count);
    }
    return data;
}

std::optional<Value::Data> NSFileManager::contentsAtURL(const NSURL& url, FileError* error) const
{
    if (url.isFileURL())
        return contentsAtPath(url.path(), error);
    if (error)
        *error = FileError::make(EINVAL, "read", url.absoluteString() + " (not a file URL)");
    return std::nullopt;
}

std::optional<FileError> NSFileManager::writeData(const Value::Data& data, const std::string& path) const
{
    if (auto refusal = refuse(path, "write"))
        return refusal;
    std::filesystem::path target(path);
    // A bare file name such as "notes" is written in the current folder ".".
    auto folder = target.parent_path().empty() ? std::string(".") : target.parent_path().string();
    // The temporary file sits beside the target so that the rename stays on one file system.
    std::string temporary = (std::filesystem::path(folder) / ("." + target.filename().string().substr(0, 64) + ".write-XXXXXX")).string();
    FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0)
        return FileError::make(errno, "write", path);

    auto abandon = [&](int code) {
        ::unlink(temporary.c_str());
        return FileError::make(code, "write", path);
    };
    struct stat existing;
    // An existing file keeps its permission bits, with links followed; a new file gets the
    // umask-based mode.
    mode_t mode = ::stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : modeForNewFile();
    // The data is flushed before the rename, so a crash cannot leave the new name pointing at
    // missing content.
    if (!writeAll(fd.get(), data) || ::fsync(fd.get()) != 0 || ::fchmod(fd.get(), mode) != 0) {
        // errno is saved first because the unlink inside abandon can overwrite it.
        int code = errno;
        return abandon(code);
    }
    // A close error counts as a write error, so the temporary file is dropped rather than renamed.
    if (!fd.close())
        return abandon(errno);
    // rename replaces the target in one step, which is what lets readers see either the old file
    // or the new one.
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        return abandon(errno);
    // Only after this sync does the new name survive a crash; a failure here is not reported.
    syncFolder(folder);
    return std::nullopt;
}

std::optional<FileError> NSFileManager::writeData(const Value::Data& data, const NSURL& url) const
{
    if (!url.isFileURL())
        return FileError::make(EINVAL, "write", url.absoluteString() + " (not a file URL)");
    return writeData(data, url.path());
}
