#pragma once

#include "Tavik/VideoProcessing/MetalVideoShaders/VSDynamicVariable.h"

class Value;

namespace tavik {

// Reports what its closure returns: scripts built in code feed the video's time this way.
class VSClosureVariable final : public VSDynamicVariable {
public:
    using Closure = std::function<float()>;

    // "closure" from a dynamic description when it holds a function; otherwise one returning 1.
    VSClosureVariable(std::string key, const Value& info);

    const std::string& key() const { return m_key; }

    void apply(const Report& report) const override;

private:
    std::string m_key;
    Closure m_closure;
};

}
