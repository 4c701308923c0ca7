#include "EngineTestSupport.h"

#include "Tavik/Kernels/DefaultLibrary.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSScript.h"

#include "Foundation/NSBundle.h"
#include "Foundation/Value.h"
#include "Metal/MTLDevice.h"
#include "Metal/MTLTexture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace tavik;

// Every node of the shipped catalogue runs with each attribute at the extremes a script can hold
// (huge, tiny, negative, beyond a float's range): no undefined behaviour (the sanitizer build
// aborts on it) and a picture of the frame's size every time.
TEST(KernelAttributes, EveryNodeAcceptsEveryNumberAScriptCanHold)
{
    installDefaultLibrary();
    std::ifstream file(std::string(TAVIK_RESOURCES_DIR) + "/VSNodes.js");
    std::stringstream text;
    text << file.rdbuf();
    auto catalogue = Value::fromJSON(text.str());
    ASSERT_TRUE(catalogue && catalogue->isDictionary());
    const double extremes[] = { 1e30, -1e30, 3.4e38, -3.4e38, 1e300, -1e300, 1e-30, 0, -1, 0.5 };
    VSContext context(MTLCreateSystemDefaultDevice());
    for (const auto& [name, description] : *catalogue->dictionary()) {
        const Value::Array none;
        const auto* attributes = description["attr"].array();
        for (const auto& attribute : attributes ? *attributes : none) {
            auto attributeName = *attribute["name"].stringValue();
            std::size_t width = VSScript::floatValues(attribute, "default").value_or(std::vector<float>(1)).size();
            for (double extreme : extremes) {
                Value::Array values(std::max<std::size_t>(width, 1), Value(extreme));
                Value node = Value::dictionary({ { "name", Value(name) },
                    { "attr", Value::dictionary({ { attributeName, Value(values) } }) } });
                // Two-source kernels find the frame twice on the stack.
                VSScript script(Value::dictionary({ { "pipeline", Value(Value::Array { Value::dictionary({ { "name", Value("fork") } }), node }) } }));
                auto result = quietly([&] {
                    auto runtime = script.compile(context);
                    return runFrame(context, runtime, makeFrame(19, 11, { 0.3f, 0.6f, 0.9f, 1 }));
                });
                SCOPED_TRACE(name + " " + attributeName + " " + std::to_string(extreme));
                ASSERT_TRUE(result);
                EXPECT_EQ(result->width(), 19u);
                EXPECT_EQ(result->height(), 11u);
            }
        }
    }
}
