#pragma once

#include "Tavik/VideoProcessing/MetalVideoShaders/VSRuntime.h"

#include "Foundation/Value.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MTLBuffer;
class NSURL;

namespace tavik {

class VSContext;
class VSDynamicVariable;
class VSNode;

// A filter as data: a pipeline of nodes over the texture stack, initial variable values and the
// dynamics that animate variables per frame. Immutable; compiles against any number of contexts.
class VSScript {
public:
    using Nodes = std::vector<std::shared_ptr<const VSNode>>;

    // "pipeline", "variables" and "dynamics", each left empty when missing or of another shape.
    explicit VSScript(const Value& json);
    static std::shared_ptr<VSScript> make(const Value& json) { return std::make_shared<VSScript>(json); }
    // Null for no URL, an unreadable or special file, one larger than largestScriptFileBytes, text
    // that is no JSON or JSON that is no object.
    static std::shared_ptr<VSScript> make(const std::optional<NSURL>& url);
    static constexpr std::size_t largestScriptFileBytes = 4 * 1024 * 1024;

    const std::vector<Value>& pipeline() const { return m_pipeline; }
    const std::map<std::string, std::vector<float>>& variables() const { return m_variables; }
    const std::map<std::string, Value>& dynamics() const { return m_dynamics; }

    // Nodes that cannot be built are left out with a diagnostic line; registers the named
    // buffers of string-bound attributes in `context`.
    VSRuntime compile(VSContext& context) const;
    Nodes makeNodes(const Value& entry, VSContext& context) const;
    Nodes makeNode(const std::string& name, const Value& attr, const Value& entry, VSContext& context) const;
    static std::shared_ptr<const VSDynamicVariable> makeDynamic(const std::string& key, const Value& info);
    // An array of numbers, or one number as a list of one; none for anything else.
    static std::optional<std::vector<float>> floatValues(const Value& object, const std::string& key);

private:
    Nodes makeRepeat(const Value& entry, VSContext& context) const;
    std::shared_ptr<MTLBuffer> makeAttributeBuffer(const std::string& name, const std::vector<float>& values,
        const Value& attr, VSContext& context) const;

    std::vector<Value> m_pipeline;
    std::map<std::string, std::vector<float>> m_variables;
    std::map<std::string, Value> m_dynamics;
};

}
