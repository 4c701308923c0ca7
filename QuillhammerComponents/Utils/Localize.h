#pragma once

#include "QuillhammerComponents/Utils/ComponentsBundle.h"

#include "Foundation/Value.h"

#include <memory>
#include <string>
#include <vector>

class NSBundle;

namespace quillhammer {

// The text for `key`: the application's main bundle first (its Localizable table, then its
// "Template" table), so that a host can override any framework text; then `bundle`'s tables in the
// same order. The key itself when no table has it.
std::string localize(const std::string& key, const std::shared_ptr<NSBundle>& bundle = componentsBundle());

// The localised format for `formatKey`, filled with `arguments` printf-style (see formatString).
std::string localizeFormat(const std::string& formatKey, const std::vector<Value>& arguments,
    const std::shared_ptr<NSBundle>& bundle = componentsBundle());

}
