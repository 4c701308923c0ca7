#pragma once

// How a movie's luma and chroma samples map to RGB: the matrix, and whether the samples span all
// of 0...255 or the video range (luma 16...235, chroma 16...240).
enum class YCbCrMatrix { BT601, BT709 };

struct YCbCrEncoding {
    YCbCrMatrix matrix { YCbCrMatrix::BT601 };
    bool fullRange { false };

    bool operator==(const YCbCrEncoding&) const = default;
};

// The platform's rule for pictures that carry no matrix, and the one its writer applies:
// BT.709 for pictures larger than standard definition (720 × 576), BT.601 otherwise.
YCbCrMatrix defaultMatrixForSize(int width, int height);
