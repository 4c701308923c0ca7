#pragma once

#include <memory>
#include <string>

namespace layout {

// A quantity the solver chooses (an edge, a width). A handle: copies name the same variable, and
// `Solver::updateVariables` writes the solved value into it.
class Variable {
public:
    explicit Variable(std::string name = {});

    const std::string& name() const { return m_state->name; }
    double value() const { return m_state->value; }
    void setValue(double value) { m_state->value = value; }

    bool isSameAs(const Variable& other) const { return m_state == other.m_state; }
    // Stable for the variable's lifetime; keys the solver's tables.
    const void* identity() const { return m_state.get(); }

private:
    struct State {
        std::string name;
        double value { 0 };
    };
    std::shared_ptr<State> m_state;
};

}
