/*
 * Creates the state every copy of the handle shares, with its value starting at 0.
 */
#include "LayoutSolver/Variable.h"

namespace layout {

Variable::Variable(std::string name)
    : m_state(std::make_shared<State>(State { std::move(name), 0 }))
{
}

}
