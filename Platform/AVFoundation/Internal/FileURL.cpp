#include "AVFoundation/Internal/FileURL.h"

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}

std::string filePathFromURL(const std::string& url)
{
    if (url.rfind("file:", 0) != 0)
        return url.find("://") == std::string::npos ? url : std::string();
    std::string rest = url.substr(5);
    if (rest.rfind("//", 0) == 0) {
        std::size_t slash = rest.find('/', 2);
        std::string host = rest.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
        if (!host.empty() && host != "localhost")
            return {};
        rest = slash == std::string::npos ? "/" : rest.substr(slash);
    }
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '%' && i + 2 < rest.size() && hexDigit(rest[i + 1]) >= 0 && hexDigit(rest[i + 2]) >= 0) {
            char decoded = static_cast<char>(hexDigit(rest[i + 1]) * 16 + hexDigit(rest[i + 2]));
            // A NUL would cut the name short at the system call.
            if (decoded == '\0')
                return {};
            path += decoded;
            i += 2;
            continue;
        }
        if (rest[i] == '?' || rest[i] == '#')
            break;
        path += rest[i];
    }
    return path;
}


std::string localFilePath(const NSURL& url)
{
    if (!url.isFileURL())
        return {};
    std::string host = url.host();
    if (!host.empty() && host != "localhost")
        return {};
    std::string path = url.path();
    // A NUL would cut the name short at the system call.
    if (path.empty() || path.find('\0') != std::string::npos)
        return {};
    return path;
}
