/*
 * Checks the node catalogue JSON shipped in the resources folder against the engine. The built-in
 * stack controls and performance-shader nodes must appear with the attribute names and default
 * lengths their builders accept. Every other entry must name a function in the default library,
 * and nodeCatalogueMismatches must report nothing for the shipped file. Further tests check that
 * the shared catalogue is read once, and apply single edits to a copy of the shipped catalogue to
 * pin down the exact message for each kind of disagreement.
 */
#include "EngineTestSupport.h"

#include "Tavik/Kernels/DefaultLibrary.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSController.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSMPSFilter.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSNodeCatalogue.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSNodeCatalogueCheck.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSScript.h"

#include "Foundation/Value.h"
#include "Metal/MTLDevice.h"
#include "Metal/MTLLibrary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include <fstream>
#include <sstream>

using namespace tavik;

namespace {

// Reads the whole file into a string and parses it. A parse failure gives a default Value rather
// than throwing, so each caller's isDictionary assertion is where a broken or absent file shows
// up.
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
    // The first five names are built by VSController and the last three by VSMPSFilter rather than
    // from a kernel function, so only the catalogue makes them visible to scripts.
    for (const char* name : { "fork", "swap", "discard", "shift", "previous", "gaussian_blur", "sobel_mps", "laplacian" })
        EXPECT_TRUE(catalogue.contains(name)) << name;
    EXPECT_EQ(catalogue["gaussian_blur"]["attr"][0]["name"], Value("sigma"));
    // VSMPSFilter::make accepts sigma only with exactly one value and weight only with exactly
    // three, so a default of another length would make these nodes fail to build.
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
    // For each entry, the declared defaults are gathered by attribute name so that
    // VSMPSFilter::make can be tried with them. Entries that build as a controller or a
    // performance-shader filter are skipped, and any other name must resolve to a function in the
    // default library.
    for (const auto& [name, description] : *catalogue.dictionary()) {
        std::map<std::string, std::vector<float>> defaults;
        const Value::Array none;
        const auto* attributes = description["attr"].array();
        // An entry without an attr array walks the empty array none instead.
        for (const auto& attribute : attributes ? *attributes : none)
            defaults[*attribute["name"].stringValue()] = *VSScript::floatValues(attribute, "default");
        // The check short-circuits, so VSMPSFilter::make is never tried for a controller name.
        if (VSController::make(name) || VSMPSFilter::make(name, defaults, device))
            continue;
        EXPECT_TRUE(library->newFunctionWithName(name)) << name;
    }
}

TEST(VSNodeCatalogue, IsReadFromTheMainBundleOnce)
{
    // The result holds both the test-only probe1 and the shipped gaussian_blur. A second call
    // returning the same address shows the catalogue is kept after the first read.
    const auto& first = VSNodeCatalogue::shared();
    EXPECT_TRUE(first.contains("probe1"));   // the test bundle's catalogue
    EXPECT_TRUE(first.contains("gaussian_blur"));
    EXPECT_EQ(&VSNodeCatalogue::shared(), &first);
}

TEST(VSNodeCatalogue, ShippedCatalogueDescribesEveryNodeAsDeclared)
{
    Value catalogue = shippedCatalogue();
    ASSERT_TRUE(catalogue.isDictionary());
    // The result holds one message for each disagreement between the catalogue and the engine's
    // declarations. An empty list means the two agree.
    EXPECT_THAT(nodeCatalogueMismatches(*catalogue.dictionary()), testing::IsEmpty());
}

// Each edit of the shipped catalogue is one way a kernel would silently read defaults.
TEST(VSNodeCatalogue, CheckFindsEveryKindOfMismatch)
{
    using Edit = std::function<void(Value::Dictionary&)>;
    // Returns a reference into the given catalogue, so a case's edit changes that catalogue in
    // place. at() throws on an index past the end of the node's attr array.
    auto attribute = [](Value::Dictionary& catalogue, const std::string& node, std::size_t index) -> Value::Dictionary& {
        return *(*catalogue[node].dictionary())["attr"].array()->at(index).dictionary();
    };
    struct Case {
        const char* what;
        Edit edit;
        const char* expected;
    };
    // Each expected string only has to appear among the messages, because Contains allows others.
    // Dropping "sources" from overlay, for example, makes the checker count 1 source against the
    // declared 2.
    const Case cases[] = {
        { "renamed attribute", [&](auto& c) { attribute(c, "highPass", 0)["name"] = Value("amount"); },
            "highPass: attribute \"amount\" where \"gain\" is declared" },
        { "reordered attributes",
            [&](auto& c) { std::swap(attribute(c, "vhsFilter", 1), attribute(c, "vhsFilter", 2)); },
            "vhsFilter: attribute \"tracking\" where \"noise\" is declared" },
        { "other default", [&](auto& c) { attribute(c, "posterize", 0)["default"] = Value(4); },
            "posterize: \"levels\" defaults to [4], declared [5]" },
        { "shorter default", [&](auto& c) { attribute(c, "gain", 0)["default"] = Value::array({ 1, 1 }); },
            "gain: \"gain\" defaults to [1, 1], declared [1, 1, 1]" },
        { "missing attribute", [&](auto& c) { (*c["inkEdges"].dictionary())["attr"].array()->pop_back(); },
            "inkEdges: 1 attributes, declared 2" },
        { "other source count", [&](auto& c) { (*c["overlay"].dictionary()).erase("sources"); },
            "overlay: 1 sources, declared 2" },
        { "missing node", [&](auto& c) { c.erase("halftoneDots"); }, "halftoneDots: declared but not in the catalogue" },
        { "unknown node", [&](auto& c) { c["sharpen"] = Value(Value::Dictionary {}); },
            "sharpen: in the catalogue but declared nowhere" },
        { "blur setting renamed", [&](auto& c) { attribute(c, "gaussian_blur", 0)["name"] = Value("radius"); },
            "gaussian_blur: attribute \"radius\" where \"sigma\" is declared" },
        { "stack control with settings",
            [&](auto& c) { c["swap"] = Value::dictionary({ { "sources", Value(2) } }); },
            "swap: a stack control takes no attributes or sources" },
    };
    Value shipped = shippedCatalogue();
    ASSERT_TRUE(shipped.isDictionary());
    for (const Case& test : cases) {
        // Each case edits a fresh dictionary taken from shipped, so the cases do not build on one
        // another.
        Value::Dictionary catalogue = *shipped.dictionary();
        test.edit(catalogue);
        EXPECT_THAT(nodeCatalogueMismatches(catalogue), testing::Contains(std::string(test.expected))) << test.what;
    }
}
