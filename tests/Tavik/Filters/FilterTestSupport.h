#pragma once

#include "Tavik/VideoProcessing/MetalShader.h"

#include <memory>
#include <string>
#include <vector>

class CGImage;

// The sample video's middle frame, cropped square and small so that 27 filters run quickly.
std::shared_ptr<CGImage> fixedFrame();
// The same view half a second earlier: a past for the filters that look back.
std::shared_ptr<CGImage> earlierFrame();

// `frame` through the filter's script, with its fallback time function returning `time` and the
// manual clock (which the filters' sine dynamics follow) standing at `time`; `previous`, when
// given, runs through first.
std::shared_ptr<CGImage> renderFilter(tavik::MetalShader shader, const CGImage& frame, float time = 1.0f,
    const CGImage* previous = nullptr);

// Mean absolute difference of red, green and blue, in [0, 1].
double meanDifference(const CGImage& a, const CGImage& b);

// Lines the code under test printed while this object lived.
class CapturedOutput {
public:
    CapturedOutput();
    ~CapturedOutput();
    std::vector<std::string> lines();

private:
    bool m_done { false };
};
