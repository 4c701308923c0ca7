/*
 * Compares a node catalogue with the declarations built into the program. The kernel declarations
 * and the performance-shader declarations are merged by name, and each is checked against its
 * catalogue entry for source count, attribute count, and per attribute its name, defaults and
 * range. Catalogue entries without a declaration must be stack controls, which take neither
 * attributes nor sources. Each difference is returned as one readable line.
 */
#include "Tavik/VideoProcessing/MetalVideoShaders/VSNodeCatalogueCheck.h"

#include "Tavik/Kernels/KernelDeclaration.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSController.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSMPSFilter.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSScript.h"

#include <map>
#include <sstream>

namespace tavik {

namespace {

using kernels::KernelAttribute;
using kernels::KernelDeclaration;

// Formats values for a message, e.g. {4} as "[4]" and three weights as "[0.2126, 0.7152, 0.0722]".
std::string listed(std::span<const float> values)
{
    std::ostringstream text;
    text << '[';
    for (std::size_t i = 0; i < values.size(); ++i)
        text << (i ? ", " : "") << values[i];
    text << ']';
    return text.str();
}

void compareAttribute(const std::string& node, const Value& described, const KernelAttribute& declared,
    std::vector<std::string>& mismatches)
{
    std::string name(declared.name);
    auto describedName = described["name"].stringValue();
    // A name mismatch ends the check of this pair, so the defaults are not compared.
    if (describedName != name) {
        mismatches.push_back(node + ": attribute \"" + describedName.value_or("") + "\" where \"" + name + "\" is declared");
        return;
    }
    auto defaults = VSScript::floatValues(described, "default");
    auto expected = declared.defaultValues();
    // Defaults must match element for element with exact float equality; a missing or non-numeric
    // default is reported as "nothing".
    if (!defaults || !std::equal(defaults->begin(), defaults->end(), expected.begin(), expected.end()))
        mismatches.push_back(node + ": \"" + name + "\" defaults to " + (defaults ? listed(*defaults) : "nothing")
            + ", declared " + listed(expected));
    // The negated test also reports a NaN default, which fails both comparisons.
    for (float value : expected)
        if (!(value >= declared.minimum && value <= declared.maximum))
            mismatches.push_back(node + ": \"" + name + "\" is declared with a default outside its range");
}

void compare(const std::string& node, const Value& description, const KernelDeclaration& declared,
    std::vector<std::string>& mismatches)
{
    // An absent "sources" means one input; a present value that is not an integer becomes -1 and
    // is reported as a mismatch.
    std::int64_t sources = description.contains("sources") ? description["sources"].integerValue().value_or(-1) : 1;
    if (sources != static_cast<std::int64_t>(declared.sources))
        mismatches.push_back(node + ": " + std::to_string(sources) + " sources, declared "
            + std::to_string(declared.sources));
    const Value::Array none;
    const Value::Array* attributes = description["attr"].array();
    const Value::Array& described = attributes ? *attributes : none;
    if (described.size() != declared.attributes.size())
        mismatches.push_back(node + ": " + std::to_string(described.size()) + " attributes, declared "
            + std::to_string(declared.attributes.size()));
    // Pairs are compared by position up to the shorter list, so after a count mismatch the common
    // prefix is still checked.
    for (std::size_t i = 0; i < std::min(described.size(), declared.attributes.size()); ++i)
        compareAttribute(node, described[i], declared.attributes[i], mismatches);
}

}

std::vector<std::string> nodeCatalogueMismatches(const Value::Dictionary& catalogue)
{
    std::map<std::string, const KernelDeclaration*> declared;
    // A name found in both families keeps the performance-shader declaration, which is stored
    // last.
    for (auto family : { kernels::kernelDeclarations(), VSMPSFilter::declarations() })
        for (const KernelDeclaration& declaration : family)
            declared[std::string(declaration.name)] = &declaration;

    std::vector<std::string> mismatches;
    for (const auto& [name, declaration] : declared) {
        auto described = catalogue.find(name);
        if (described == catalogue.end())
            mismatches.push_back(name + ": declared but not in the catalogue");
        else
            compare(name, described->second, *declaration, mismatches);
    }
    for (const auto& [name, description] : catalogue) {
        if (declared.contains(name))
            continue;
        // Stack controls are recognised by VSController::make returning a node for the name.
        if (!VSController::make(name))
            mismatches.push_back(name + ": in the catalogue but declared nowhere");
        else if (description.contains("attr") || description.contains("sources"))
            mismatches.push_back(name + ": a stack control takes no attributes or sources");
    }
    return mismatches;
}

}
