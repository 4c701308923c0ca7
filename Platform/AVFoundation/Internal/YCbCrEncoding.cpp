#include "AVFoundation/Internal/YCbCrEncoding.h"

YCbCrMatrix defaultMatrixForSize(int width, int height)
{
    // By area, so that a portrait picture is judged as its landscape twin.
    constexpr long standardDefinitionArea = 720L * 576L;
    return static_cast<long>(width) * height > standardDefinitionArea ? YCbCrMatrix::BT709 : YCbCrMatrix::BT601;
}
