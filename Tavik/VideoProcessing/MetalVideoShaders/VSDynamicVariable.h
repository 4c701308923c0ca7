#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tavik {

// An animated script parameter: before each frame it reports its key and current values.
class VSDynamicVariable {
public:
    using Report = std::function<void(const std::string& key, const std::vector<float>& values)>;

    virtual ~VSDynamicVariable() = default;
    virtual void apply(const Report& report) const = 0;
};

}
