#include "Tavik/VideoProcessing/MetalVideoShaders/VSNodeCatalogue.h"

#include "Foundation/NSBundle.h"
#include "Foundation/Print.h"

#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace tavik {

namespace {

Value::Dictionary load(const NSBundle* bundle)
{
    auto url = bundle ? bundle->URLForResource("VSNodes", "js") : std::nullopt;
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
    static std::mutex mutex;
    // One per bundle folder, like a bundle's strings tables: the main bundle may be pointed at
    // another folder. Never destroyed, like the bundles.
    static auto* catalogues = new std::map<std::string, Value::Dictionary>;
    auto bundle = NSBundle::mainBundle();
    std::string folder = bundle ? bundle->bundlePath() : std::string();
    std::lock_guard lock(mutex);
    auto found = catalogues->find(folder);
    if (found == catalogues->end())
        found = catalogues->emplace(folder, load(bundle.get())).first;
    return found->second;
}

}
