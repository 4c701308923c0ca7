#pragma once

#include <string>

namespace quillhammer {

// Rewrites a still as a JPEG carrying an asset identifier in its Apple maker note, the way the
// platform's photo system pairs it with a movie.
class JPEG {
public:
    static constexpr const char* kFigAppleMakerNote_AssetIdentifier = "17";

    explicit JPEG(std::string path)
        : m_path(std::move(path))
    {
    }

    const std::string& path() const { return m_path; }

    // Writes the still at `path` to `destination` with the identifier. True when the file was
    // written (a result the platform's version does not give).
    bool write(const std::string& destination, const std::string& assetIdentifier) const;

private:
    std::string m_path;
};

}
