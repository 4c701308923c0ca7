// Interface files: any text builds its views or is refused with where and why; what is built
// lays out, constraints and all, inside a phone-sized root.
#include "FuzzCheck.h"

#include "UIKit/InterfaceFiles/UINib.h"
#include "UIKit/UIView.h"

#include <cstdint>
#include <string>

namespace {

// Takes every outlet and answers every action, so that connecting runs for every name.
class AcceptingOwner : public UINibOwner {
public:
    bool setOutletNamed(const std::string&, const UIViewRef& view) override
    {
        FUZZ_CHECK(view);
        return true;
    }
    std::function<void(UIView&)> actionNamed(const std::string&) override
    {
        return [](UIView&) { };
    }
};

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto nib = UINib::makeWithText(std::string(reinterpret_cast<const char*>(data), size), "Fuzz");
    AcceptingOwner owner;
    std::string error;
    auto contents = nib->instantiate(size % 2 ? &owner : nullptr, &error);
    if (!contents) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    auto root = UIView::make(CGRect { { 0, 0 }, { 390, 844 } });
    for (const auto& view : contents->topLevelObjects) {
        FUZZ_CHECK(view);
        root->addSubview(view);
    }
    root->layoutIfNeeded();
    return 0;
}
