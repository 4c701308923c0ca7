#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The identifiers that pair a Live Photo's still and movie: the still's Apple maker-note entry
// 17 and the movie's "com.apple.quicktime.content.identifier".
namespace LivePhotoIdentifiers {

std::optional<std::string> ofPhoto(const std::filesystem::path& path);
std::optional<std::string> ofMovie(const std::filesystem::path& path);

}
