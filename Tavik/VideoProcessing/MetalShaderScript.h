#pragma once

#include "Tavik/VideoProcessing/MetalShader.h"

#include <functional>
#include <memory>

namespace tavik {

class VSScript;

// The filter's script resource "<raw value>.js" from the main bundle when there is one; otherwise
// one kernel named like the filter whose "time" reads `time` through the variable
// "presentationTime" on every run. Null only when a resource exists but is no script.
std::shared_ptr<VSScript> makeShaderScript(MetalShader shader, std::function<float()> time);

}
