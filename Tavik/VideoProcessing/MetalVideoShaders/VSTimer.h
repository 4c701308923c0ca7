#pragma once

#include "Tavik/VideoProcessing/MetalVideoShaders/VSDynamicVariable.h"

class Value;

namespace tavik {

// A sine between range[0] and range[1] with a period of `interval` seconds of wall-clock time,
// so the same frame exported twice animates differently.
class VSTimer final : public VSDynamicVariable {
public:
    // "interval" (exactly one number) and "range" (exactly two) from a dynamic description;
    // anything else keeps the defaults 1 s and [0, 1].
    VSTimer(std::string key, const Value& info);

    const std::string& key() const { return m_key; }
    double interval() const { return m_interval; }
    const std::vector<float>& range() const { return m_range; }

    void apply(const Report& report) const override;

private:
    std::string m_key;
    double m_interval { 1.0 };
    std::vector<float> m_range { 0.0f, 1.0f };
};

}
