/*
 * Checks how makeShaderScript builds a VSScript for a MetalShader. When the main bundle holds a
 * .js file named by the shader's raw value, that file is parsed. Otherwise it builds a one-node
 * pipeline named by the raw value, whose time attribute reads presentationTime from the supplied
 * closure. Each test points NSBundle's main bundle at a temporary directory and resets it with
 * nullopt at the end, so later tests see the real bundle again. firstNodeName is the shared probe:
 * the name of the first pipeline entry, or an empty string.
 */
#include "Tavik/VideoProcessing/MetalShaderScript.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSDynamicVariable.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSScript.h"

#include "TemporaryDirectory.h"

#include "Foundation/NSBundle.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace tavik;

namespace {

// Overwrites any existing file. The temporary ofstream is flushed and closed at the end of the
// statement, before makeShaderScript can read it.
void writeFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path) << text;
}

std::string firstNodeName(const VSScript& script)
{
    if (script.pipeline().empty())
        return "";
    const auto* entry = script.pipeline().front().dictionary();
    // Returns empty when there is no first dictionary entry, it has no name key, or its name is
    // not a string, so a malformed script fails the comparison instead of throwing.
    return entry && entry->count("name") ? entry->at("name").stringValue().value_or("") : "";
}

}

TEST(MakeShaderScript, ReadsTheResourceNamedByTheRawValue)
{
    TemporaryDirectory bundle;
    // For example, this writes ultraspider.js holding a one-entry pipeline named from-ultraspider,
    // so the name shows which file was read.
    for (const char* raw : { "cartoon_hipass", "motion_detector", "ultraspider" })
        writeFile(bundle.path() / (std::string(raw) + ".js"), std::string(R"({"pipeline": [{"name": "from-)") + raw + R"("}]})");
    // Files under the case names must not be taken.
    for (const char* name : { "cartoonHipass", "motionDetector", "ultraspiderFaultyVHS" })
        writeFile(bundle.path() / (std::string(name) + ".js"), R"({"pipeline": [{"name": "wrong"}]})");
    NSBundle::setMainBundlePathForTesting(bundle.path());

    bool timeRead = false;
    // The flag records whether makeShaderScript ever called the closure, not merely whether it
    // kept it.
    auto time = [&] { timeRead = true; return 0.0f; };
    EXPECT_EQ(firstNodeName(*makeShaderScript(MetalShader::cartoonHipass, time)), "from-cartoon_hipass");
    EXPECT_EQ(firstNodeName(*makeShaderScript(MetalShader::motionDetector, time)), "from-motion_detector");
    // The raw value of ultraspiderFaultyVHS is ultraspider, so ultraspider.js is read and
    // ultraspiderFaultyVHS.js is ignored.
    EXPECT_EQ(firstNodeName(*makeShaderScript(MetalShader::ultraspiderFaultyVHS, time)), "from-ultraspider");
    // The resource path has no use for the time.
    EXPECT_TRUE(makeShaderScript(MetalShader::cartoonHipass, time)->dynamics().empty());
    EXPECT_FALSE(timeRead);
    // Restores the real main bundle for the tests that follow.
    NSBundle::setMainBundlePathForTesting(std::nullopt);
}

TEST(MakeShaderScript, WithoutAResourceOneKernelReadsTheTimeThroughPresentationTime)
{
    TemporaryDirectory bundle;
    // The directory is empty, so no shader has a resource and the built-in one-node fallback is
    // used.
    NSBundle::setMainBundlePathForTesting(bundle.path());
    float inputTime = 1.5f;
    auto script = makeShaderScript(MetalShader::motionDetector, [&] { return inputTime; });
    ASSERT_EQ(script->pipeline().size(), 1u);
    const Value& node = script->pipeline().front();
    EXPECT_EQ(firstNodeName(*script), "motion_detector");
    const Value* attr = &node.dictionary()->at("attr");
    ASSERT_TRUE(attr->dictionary());
    EXPECT_EQ(attr->dictionary()->size(), 1u);
    // The attribute only names the dynamic variable by its key; the value itself comes from the
    // entry in dynamics().
    EXPECT_EQ(attr->dictionary()->at("time").stringValue(), std::optional<std::string>("presentationTime"));

    ASSERT_EQ(script->dynamics().size(), 1u);
    // makeDynamic turns the stored description into a variable; apply hands its key and current
    // values to the callback.
    auto dynamic = VSScript::makeDynamic("presentationTime", script->dynamics().at("presentationTime"));
    ASSERT_TRUE(dynamic);
    std::vector<float> reported;
    std::string key;
    dynamic->apply([&](const std::string& k, const std::vector<float>& values) { key = k; reported = values; });
    EXPECT_EQ(key, "presentationTime");
    EXPECT_EQ(reported, std::vector<float> { 1.5f });
    // Read on every run, not once when the script was built.
    inputTime = 7.25f;
    dynamic->apply([&](const std::string&, const std::vector<float>& values) { reported = values; });
    EXPECT_EQ(reported, std::vector<float> { 7.25f });
    NSBundle::setMainBundlePathForTesting(std::nullopt);
}

TEST(MakeShaderScript, TheOfferedListGivesOneScriptPerFilterInOrder)
{
    TemporaryDirectory bundle;
    NSBundle::setMainBundlePathForTesting(bundle.path());
    std::vector<std::shared_ptr<VSScript>> scripts;
    for (MetalShader shader : offeredMetalShaders())
        scripts.push_back(makeShaderScript(shader, [] { return 0.0f; }));
    // Sixteen matches offeredMetalShaders. With an empty bundle every entry comes from the
    // fallback, whose node name is the raw value.
    ASSERT_EQ(scripts.size(), 16u);
    for (std::size_t i = 0; i < scripts.size(); ++i)
        EXPECT_EQ(firstNodeName(*scripts[i]), rawValue(offeredMetalShaders()[i]));
    NSBundle::setMainBundlePathForTesting(std::nullopt);
}
