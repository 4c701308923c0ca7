/*
 * Builds the script for one filter. A bundled .js resource named by the filter's raw value is used
 * when present. Otherwise a one-node description is assembled in memory: its node, named by the
 * raw value, takes its time attribute from a dynamic variable backed by the given closure.
 */
#include "Tavik/VideoProcessing/MetalShaderScript.h"

#include "Tavik/VideoProcessing/MetalVideoShaders/VSScript.h"

#include "Foundation/NSBundle.h"
#include "Foundation/Value.h"

#include <string>

namespace tavik {

std::shared_ptr<VSScript> makeShaderScript(MetalShader shader, std::function<float()> time)
{
    std::string name(rawValue(shader));
    if (auto url = NSBundle::mainBundle()->URLForResource(name, "js"))
        return VSScript::make(url);
    Value closure = Value::dictionary({ { "type", "closure" }, { "closure", Value(Value::Function(std::move(time))) } });
    Value node = Value::dictionary({ { "name", name }, { "attr", Value::dictionary({ { "time", "presentationTime" } }) } });
    return VSScript::make(Value::dictionary({
        { "dynamics", Value::dictionary({ { "presentationTime", closure } }) },
        { "pipeline", Value::array({ node }) },
    }));
}

}
