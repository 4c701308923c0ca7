#pragma once

#include "Foundation/NSURL.h"
#include "UIKit/SystemScreens/UIAlertController.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// What the share sheet can do with its items here.
using UIActivityType = std::string;
inline const UIActivityType UIActivityTypeCopyToPasteboard = "UIActivityTypeCopyToPasteboard";
inline const UIActivityType UIActivityTypeShowInFileManager = "UIActivityTypeShowInFileManager";
inline const UIActivityType UIActivityTypeOpenInDefaultApplication = "UIActivityTypeOpenInDefaultApplication";

// The share sheet: a sheet at the bottom with the first item's name and what a desktop can do
// with it: copy its path (or address) to the pasteboard, show it in the file manager (files only),
// open it with the default program. The desktop programs run off the main thread; the completion
// runs on the main thread once the sheet is gone, with the activity chosen (none for Cancel),
// whether it was carried out, and why not.
class UIActivityViewController : public UIAlertController {
public:
    using Completion = std::function<void(std::optional<UIActivityType> activity, bool completed, std::optional<std::string> error)>;

    static std::shared_ptr<UIActivityViewController> make(std::vector<NSURL> activityItems);

    const std::vector<NSURL>& activityItems() const { return m_items; }
    void setCompletionWithItemsHandler(Completion completion) { m_completion = std::move(completion); }
    std::vector<UIActivityType> excludedActivityTypes() const { return m_excluded; }
    // Set before the sheet is shown.
    void setExcludedActivityTypes(std::vector<UIActivityType> types) { m_excluded = std::move(types); }
    // The activities the sheet offers, in order.
    std::vector<UIActivityType> activityTypes() const;

    void loadView() override;

private:
    void perform(const UIActivityType& activity);
    void finish(std::optional<UIActivityType> activity, bool completed, std::optional<std::string> error);

    std::vector<NSURL> m_items;
    std::vector<UIActivityType> m_excluded;
    Completion m_completion;
};

using UIActivityViewControllerRef = std::shared_ptr<UIActivityViewController>;
