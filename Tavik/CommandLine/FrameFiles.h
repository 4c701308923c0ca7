#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CGImage;

namespace tavik {

// A picture from a file: a PNG or JPEG, or the frame a video shows at `seconds`. Null, with the reason in `error`, when the file gives no picture.
std::shared_ptr<CGImage> readFrame(const std::string& path, double seconds, std::string& error);
// The length of a video in seconds; none for a file that is no video.
std::optional<double> videoDuration(const std::string& path);
bool writePNG(const CGImage& image, const std::string& path);

enum class PictureFormat { PNG, JPEG };
// The format a file name's extension asks for (.png, .jpg, .jpeg, in any case); none for others.
std::optional<PictureFormat> pictureFormatForPath(const std::string& path);
// Writes the picture in `format` atomically: `path` holds its earlier content or the whole new
// picture, never a part. The reason when it cannot.
std::optional<std::string> writePicture(const CGImage& image, PictureFormat format, const std::string& path);

// The largest centred square of `image`, scaled to `side` pixels.
std::shared_ptr<CGImage> squareCrop(const CGImage& image, int side);

struct LabelledFrame {
    std::string label;
    std::shared_ptr<CGImage> image;
};
// The frames in a grid of `columns`, each scaled to `cellWidth` with its label underneath.
std::shared_ptr<CGImage> makeContactSheet(const std::vector<LabelledFrame>& frames, int columns, int cellWidth);

}
