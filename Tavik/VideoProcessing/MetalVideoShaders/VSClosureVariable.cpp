/*
 * Holds a key and a float closure, and each apply reports the closure's current value under that
 * key as a one-element list.
 */
#include "Tavik/VideoProcessing/MetalVideoShaders/VSClosureVariable.h"

#include "Foundation/Value.h"

namespace tavik {

VSClosureVariable::VSClosureVariable(std::string key, const Value& info)
    : m_key(std::move(key))
    , m_closure([] { return 1.0f; })
{
    // An empty function counts as absent and leaves the default that returns 1.
    if (const auto* closure = info["closure"].function(); closure && *closure)
        m_closure = *closure;
}

void VSClosureVariable::apply(const Report& report) const
{
    report(m_key, { m_closure() });
}

}
