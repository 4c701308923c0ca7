#pragma once

#include "Foundation/Value.h"

namespace tavik {

// The node catalogue: node name to description ("attr", "sources"), read once per bundle from
// the main bundle's "VSNodes.js".
class VSNodeCatalogue {
public:
    // The catalogue's dictionary; empty, with a diagnostic line, when the resource is missing or
    // is no JSON object.
    static const Value::Dictionary& shared();
};

}
