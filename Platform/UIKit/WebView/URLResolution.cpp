/*
 * Resolves link, image and style-sheet references against a page address with plain string work. A
 * reference with its own scheme is kept as it is. Otherwise the base is split into its
 * scheme-and-authority prefix and a path, and the reference's path is joined to the base's
 * directory and tidied by normalizedPath.
 */
#include "UIKit/WebView/URLResolution.h"

#include <vector>

namespace {

// True only when a colon follows at least one character, the first a letter and the rest letters,
// digits, +, - or .; "mailto:x" passes, but "a/b:c" and ":x" do not.
bool hasScheme(const std::string& text)
{
    std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    for (std::size_t i = 0; i < colon; ++i) {
        char c = text[i];
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
        if (!ok)
            return false;
    }
    return true;
}

// "/a/./b/../c" -> "/a/c".
std::string normalizedPath(const std::string& path)
{
    // Starts at index 1 to step past the leading slash. Empty inner segments go ("/a//b" gives
    // "/a/b"), and .. above the root is dropped. A trailing . or .., or an empty result, ends in a
    // slash: "/a/b/.." gives "/a/".
    std::vector<std::string> kept;
    std::size_t start = 1;
    std::string last;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        last = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (last == "..") {
            if (!kept.empty())
                kept.pop_back();
        } else if (last != "." && !(last.empty() && slash != std::string::npos)) {
            kept.push_back(last);
        }
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    std::string result;
    for (const auto& part : kept)
        result += "/" + part;
    if (last == "." || last == ".." || result.empty())
        result += "/";
    return result;
}

}

std::string withoutFragment(const std::string& url)
{
    std::size_t hash = url.find('#');
    return hash == std::string::npos ? url : url.substr(0, hash);
}

std::string resolveURLReference(const std::string& base, const std::string& reference)
{
    if (reference.empty())
        return withoutFragment(base);
    if (hasScheme(reference))
        return reference;
    // A base without a colon cannot resolve anything, so the reference is returned as given.
    std::size_t schemeEnd = base.find(':');
    if (schemeEnd == std::string::npos)
        return reference;
    std::string scheme = base.substr(0, schemeEnd);
    if (reference.starts_with("//"))
        return scheme + ":" + reference;
    if (reference.front() == '#')
        return withoutFragment(base) + reference;
    // Authority: "scheme://host:port" (empty host for file URLs).
    std::size_t pathStart = schemeEnd + 1;
    if (base.compare(pathStart, 2, "//") == 0) {
        pathStart = base.find('/', pathStart + 2);
        if (pathStart == std::string::npos)
            pathStart = base.size();
    }
    std::string authority = base.substr(0, pathStart);
    std::string basePath = withoutFragment(base.substr(pathStart));
    basePath = basePath.substr(0, basePath.find('?'));
    std::string suffix;
    std::string path = reference;
    std::size_t queryOrFragment = path.find_first_of("?#");
    if (queryOrFragment != std::string::npos) {
        suffix = path.substr(queryOrFragment);
        path = path.substr(0, queryOrFragment);
    }
    if (path.empty())
        return authority + basePath + suffix;
    if (path.front() != '/') {
        std::size_t lastSlash = basePath.rfind('/');
        std::string directory = lastSlash == std::string::npos ? "/" : basePath.substr(0, lastSlash + 1);
        path = directory + path;
    }
    return authority + normalizedPath(path) + suffix;
}
