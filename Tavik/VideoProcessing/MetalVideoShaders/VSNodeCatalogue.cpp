#include "Tavik/VideoProcessing/MetalVideoShaders/VSNodeCatalogue.h"

#include "Foundation/NSBundle.h"
#include "Foundation/Print.h"

#include <fstream>
#include <sstream>

namespace tavik {

namespace {

Value::Dictionary load()
{
    auto url = NSBundle::mainBundle()->URLForResource("VSNodes", "js");
    if (url) {
        std::ifstream file(url->path(), std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        if (file) {
            auto json = Value::fromJSON(text.str());
            if (json && json->dictionary())
                return *json->dictionary();
        }
    }
    // Every node name is then unknown and reported as such when a script is compiled.
    print("### VSScript: node catalogue VSNodes.js is missing or not a JSON object");
    return {};
}

}

const Value::Dictionary& VSNodeCatalogue::shared()
{
    static const Value::Dictionary catalogue = load();
    return catalogue;
}

}
