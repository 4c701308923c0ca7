#pragma once

#include "Foundation/NSURL.h"

#include <string>

// "file:///a%20b" -> "/a b"; a plain path stays as it is; other schemes and remote hosts give
// an empty string.
std::string filePathFromURL(const std::string& url);

// The same for a parsed URL.
std::string localFilePath(const NSURL& url);
