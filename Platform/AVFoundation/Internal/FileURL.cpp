/*
 * Maps a URL string to a local path: scheme-less paths pass through, file URLs are parsed by NSURL
 * and checked by localFilePath, and anything else gives an empty string.
 */
#include "AVFoundation/Internal/FileURL.h"

std::string filePathFromURL(const std::string& url)
{
    if (url.rfind("file:", 0) != 0)
        return url.find("://") == std::string::npos ? url : std::string();
    auto parsed = NSURL::URLWithString(url);
    return parsed ? localFilePath(*parsed) : std::string();
}

std::string localFilePath(const NSURL& url)
{
    if (!url.isFileURL())
        return {};
    std::string host = url.host();
    // An empty host or localhost names this machine; any other host is remote.
    if (!host.empty() && host != "localhost")
        return {};
    std::string path = url.path();
    // A NUL would cut the name short at the system call.
    if (path.empty() || path.find('\0') != std::string::npos)
        return {};
    return path;
}
