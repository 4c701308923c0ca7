#include "EngineTestSupport.h"

#include "Tavik/Kernels/DefaultLibrary.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSController.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSMPSFilter.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSNodeCatalogue.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSScript.h"

#include "Foundation/Value.h"
#include "Metal/MTLDevice.h"
#include "Metal/MTLLibrary.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace tavik;

namespace {

Value shippedCatalogue()
{
    std::ifstream file(std::string(TAVIK_RESOURCES_DIR) + "/VSNodes.js");
    std::stringstream text;
    text << file.rdbuf();
    auto json = Value::fromJSON(text.str());
    return json ? *json : Value();
}

}

TEST(VSNodeCatalogue, ShippedCatalogueNamesEveryEngineNodeWithTheSettingsItNeeds)
{
    Value catalogue = shippedCatalogue();
    ASSERT_TRUE(catalogue.isDictionary());
    for (const char* name : { "fork", "swap", "discard", "shift", "previous", "gaussian_blur", "sobel_mps", "laplacian" })
        EXPECT_TRUE(catalogue.contains(name)) << name;
    EXPECT_EQ(catalogue["gaussian_blur"]["attr"][0]["name"], Value("sigma"));
    EXPECT_EQ(VSScript::floatValues(catalogue["gaussian_blur"]["attr"][0], "default")->size(), 1u);
    EXPECT_EQ(catalogue["sobel_mps"]["attr"][0]["name"], Value("weight"));
    EXPECT_EQ(VSScript::floatValues(catalogue["sobel_mps"]["attr"][0], "default")->size(), 3u);
    // The kernel a built-in fallback script runs declares a one-value "time".
    EXPECT_EQ(catalogue["colorKernel"]["attr"][0]["name"], Value("time"));
    EXPECT_EQ(VSScript::floatValues(catalogue["colorKernel"]["attr"][0], "default")->size(), 1u);
}

TEST(VSNodeCatalogue, EveryShippedKernelNodeHasItsKernelInTheDefaultLibrary)
{
    installDefaultLibrary();
    auto library = MTLCreateSystemDefaultDevice()->newDefaultLibrary();
    ASSERT_TRUE(library);
    auto device = MTLCreateSystemDefaultDevice();
    Value catalogue = shippedCatalogue();
    ASSERT_TRUE(catalogue.isDictionary());
    for (const auto& [name, description] : *catalogue.dictionary()) {
        std::map<std::string, std::vector<float>> defaults;
        const Value::Array none;
        const auto* attributes = description["attr"].array();
        for (const auto& attribute : attributes ? *attributes : none)
            defaults[*attribute["name"].stringValue()] = *VSScript::floatValues(attribute, "default");
        if (VSController::make(name) || VSMPSFilter::make(name, defaults, device))
            continue;
        EXPECT_TRUE(library->newFunctionWithName(name)) << name;
    }
}

TEST(VSNodeCatalogue, IsReadFromTheMainBundleOnce)
{
    const auto& first = VSNodeCatalogue::shared();
    EXPECT_TRUE(first.contains("probe1"));   // the test bundle's catalogue
    EXPECT_TRUE(first.contains("gaussian_blur"));
    EXPECT_EQ(&VSNodeCatalogue::shared(), &first);
}
