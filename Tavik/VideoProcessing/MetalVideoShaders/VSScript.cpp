/*
 * Reads a JSON script from a file and compiles it into a VSRuntime. The constructor keeps the
 * "pipeline", "variables" and "dynamics" sections, each emptied entirely if any entry has the
 * wrong shape. compile turns each pipeline entry into nodes through makeNode. makeNode resolves
 * attribute values against the catalogue, makes one buffer per attribute, then tries a stack
 * control, a performance shader and a library kernel in that order. "repeat" entries expand their
 * nested nodes, within the node limits.
 */
#include "Tavik/VideoProcessing/MetalVideoShaders/VSScript.h"

#include "Tavik/VideoProcessing/MetalVideoShaders/VSClosureVariable.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSContext.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSController.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSFilter.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSMPSFilter.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSNodeCatalogue.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSTimer.h"

#include "Foundation/NSFileManager.h"
#include "Foundation/NSURL.h"
#include "Foundation/Print.h"
#include "Metal/MTLBuffer.h"
#include "Metal/MTLDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace tavik {

namespace {

// Neither a repeat nor the pipeline as a whole may grow beyond this many nodes: a typing slip
// in a count, or a generated script, would otherwise exhaust memory.
constexpr std::size_t maximumRepeatedNodes = 100'000;
constexpr std::size_t maximumPipelineNodes = maximumRepeatedNodes;

std::optional<std::int64_t> wholeNumber(const Value& value)
{
    if (value.isInteger())
        return value.integerValue();
    // Accepts a whole number stored as a double, e.g. 3.0 gives 3, while 2.5, infinity or 1e16
    // give nothing; the bound keeps the value exact and inside int64.
    if (auto number = value.doubleValue(); number && std::isfinite(*number) && std::trunc(*number) == *number
        && std::abs(*number) < 1e15)
        return static_cast<std::int64_t>(*number);
    return std::nullopt;
}

std::optional<std::vector<float>> numbers(const Value& value)
{
    // A single number becomes a one-element list; an array fails at its first non-numeric element,
    // and an empty array gives an empty list.
    if (value.isNumber())
        return std::vector<float> { static_cast<float>(*value.doubleValue()) };
    const auto* array = value.array();
    if (!array)
        return std::nullopt;
    std::vector<float> result;
    for (const auto& element : *array) {
        if (!element.isNumber())
            return std::nullopt;
        result.push_back(static_cast<float>(*element.doubleValue()));
    }
    return result;
}

std::vector<Value> readPipeline(const Value& json)
{
    const auto* entries = json["pipeline"].array();
    if (!entries)
        return {};
    for (const auto& entry : *entries) {
        // One entry that is not an object discards the whole pipeline, not just that entry.
        if (!entry.isDictionary())
            return {};
    }
    return *entries;
}

std::map<std::string, std::vector<float>> readVariables(const Value& json)
{
    const auto* variables = json["variables"].dictionary();
    if (!variables)
        return {};
    std::map<std::string, std::vector<float>> result;
    for (const auto& [key, value] : *variables) {
        // Variables must be arrays, so a bare number such as 2 is rejected here although numbers
        // would accept it, and one bad variable empties them all.
        auto values = value.isArray() ? numbers(value) : std::nullopt;
        if (!values)
            return {};
        result[key] = *values;
    }
    return result;
}

std::map<std::string, Value> readDynamics(const Value& json)
{
    const auto* dynamics = json["dynamics"].dictionary();
    if (!dynamics)
        return {};
    for (const auto& [key, value] : *dynamics) {
        if (!value.isDictionary())
            return {};
    }
    return { dynamics->begin(), dynamics->end() };
}

}

VSScript::VSScript(const Value& json)
    : m_pipeline(readPipeline(json))
    , m_variables(readVariables(json))
    , m_dynamics(readDynamics(json))
{
}

std::shared_ptr<VSScript> VSScript::make(const std::optional<NSURL>& url)
{
    if (!url)
        return nullptr;
    // Only regular files of a script's size: a device or a pipe would never end.
    std::error_code error;
    // The size is checked before reading and again after, since the file can change in between.
    auto bytes = std::filesystem::file_size(url->path(), error);
    if (error || bytes > largestScriptFileBytes)
        return nullptr;
    auto data = NSFileManager::defaultManager()->contentsAtPath(url->path());
    if (!data || data->size() > largestScriptFileBytes)
        return nullptr;
    auto json = Value::fromJSON(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
    if (!json || !json->isDictionary())
        return nullptr;
    return make(*json);
}

VSRuntime VSScript::compile(VSContext& context) const
{
    VSRuntime runtime;
    // Either every entry contributes or the runtime has no nodes: passing the limit, up front or
    // while appending, leaves the list empty.
    if (m_pipeline.size() > maximumPipelineNodes) {
        print("VSScript: pipeline larger than", maximumPipelineNodes, "nodes");
    } else {
        for (const auto& entry : m_pipeline) {
            Nodes nodes = makeNodes(entry, context);
            if (runtime.nodes.size() + nodes.size() > maximumPipelineNodes) {
                print("VSScript: pipeline larger than", maximumPipelineNodes, "nodes");
                runtime.nodes.clear();
                break;
            }
            runtime.nodes.insert(runtime.nodes.end(), nodes.begin(), nodes.end());
        }
    }
    // Called after all nodes are built, so the buffers registered by makeAttributeBuffer already
    // exist when the script's variables are written.
    context.updateNamedBuffers(m_variables);
    for (const auto& [key, info] : m_dynamics) {
        // Unknown dynamic types yield null and are left out.
        if (auto dynamic = makeDynamic(key, info))
            runtime.dynamics.push_back(std::move(dynamic));
    }
    return runtime;
}

VSScript::Nodes VSScript::makeNodes(const Value& entry, VSContext& context) const
{
    auto name = entry["name"].stringValue();
    if (!name)
        return {};
    return makeNode(*name, entry["attr"], entry, context);
}

VSScript::Nodes VSScript::makeRepeat(const Value& entry, VSContext& context) const
{
    auto count = wholeNumber(entry["count"]);
    const auto* nested = entry["nodes"].array();
    if (!count || !nested) {
        print("VSScript: repeat is missing count or nodes");
        return {};
    }
    Nodes once;
    for (const auto& child : *nested) {
        Nodes nodes = makeNodes(child, context);
        once.insert(once.end(), nodes.begin(), nodes.end());
    }
    // Nested entries are built before the count is checked, so their diagnostics still print for a
    // count of 0 or 1.
    if (*count <= 1 || once.empty())
        return {};
    auto copies = static_cast<std::uint64_t>(*count - 1);
    // Division instead of multiplication keeps the test from overflowing: with three nodes per
    // copy, at most 33,333 copies pass.
    if (copies > maximumRepeatedNodes / once.size()) {
        print("VSScript: repeat count too large", *count);
        return {};
    }
    Nodes result;
    result.reserve(once.size() * copies);
    for (std::uint64_t i = 0; i < copies; ++i)
        result.insert(result.end(), once.begin(), once.end());
    return result;
}

VSScript::Nodes VSScript::makeNode(const std::string& name, const Value& attr, const Value& entry,
    VSContext& context) const
{
    if (name == "repeat")
        return makeRepeat(entry, context);

    const auto& catalogue = VSNodeCatalogue::shared();
    auto found = catalogue.find(name);
    if (found == catalogue.end()) {
        print("### VSScript:makeNode Invalid node name", name);
        return {};
    }
    const Value& description = found->second;

    std::vector<std::string> attributeNames;
    std::map<std::string, std::vector<float>> resolved;
    if (const auto* descriptors = description["attr"].array()) {
        for (const auto& descriptor : *descriptors) {
            auto attributeName = descriptor["name"].stringValue();
            auto values = floatValues(descriptor, "default");
            // A descriptor without a name or without a non-empty numeric default makes no
            // attribute and no buffer.
            if (!attributeName || !values || values->empty())
                continue;
            // An override no longer than the default replaces its leading values, e.g. default [1,
            // 2, 3] with override [5] gives [5, 2, 3]; a longer one is ignored.
            if (auto override = floatValues(attr, *attributeName); override && override->size() <= values->size())
                std::copy(override->begin(), override->end(), values->begin());
            attributeNames.push_back(*attributeName);
            resolved[*attributeName] = *values;
        }
    }

    std::vector<std::shared_ptr<MTLBuffer>> buffers;
    // Buffers follow the catalogue's attribute order, which VSFilter binds to consecutive buffer
    // arguments; a buffer that cannot be made is skipped.
    for (const auto& attributeName : attributeNames) {
        if (auto buffer = makeAttributeBuffer(attributeName, resolved[attributeName], attr, context))
            buffers.push_back(std::move(buffer));
    }

    // Buffers are made before the node kind is known; only a library kernel node receives them.
    if (auto controller = VSController::make(name))
        return { controller };
    if (auto filter = VSMPSFilter::make(name, resolved, context.device()))
        return { filter };
    int sources = 1;
    if (auto declared = wholeNumber(description["sources"]))
        sources = static_cast<int>(std::clamp<std::int64_t>(*declared, -1, 1000));
    if (auto kernel = VSFilter::make(name, std::move(buffers), sources, context))
        return { kernel };
    return {};
}

std::shared_ptr<MTLBuffer> VSScript::makeAttributeBuffer(const std::string& name, const std::vector<float>& values,
    const Value& attr, VSContext& context) const
{
    std::size_t bytes = values.size() * sizeof(float);
    // Rounded up to a multiple of 16 bytes: three floats (12 bytes) get 16 and five (20 bytes) get
    // 32; only the value bytes are copied in.
    std::size_t length = (bytes + 15) / 16 * 16;
    auto buffer = context.device()->newBufferWithLength(length);
    if (!buffer)
        return nullptr;
    std::memcpy(buffer->contents(), values.data(), bytes);
    // When the script gives this attribute a string instead of numbers, the buffer is registered
    // under that string as its key.
    if (auto key = attr[name].stringValue())
        context.registerNamedBuffer(*key, buffer);
    return buffer;
}

std::shared_ptr<const VSDynamicVariable> VSScript::makeDynamic(const std::string& key, const Value& info)
{
    auto type = info["type"].stringValue();
    if (type == "sin")
        return std::make_shared<VSTimer>(key, info);
    if (type == "closure")
        return std::make_shared<VSClosureVariable>(key, info);
    return nullptr;
}

std::optional<std::vector<float>> VSScript::floatValues(const Value& object, const std::string& key)
{
    return numbers(object[key]);
}

}
