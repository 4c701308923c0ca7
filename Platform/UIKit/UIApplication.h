#pragma once

#include "Foundation/NSURL.h"
#include "Foundation/Value.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

// The running application, as far as the framework's services need it: opening web addresses.
// http and https open in the desktop's browser (xdg-open) when there is a display; other schemes
// cannot be opened.
class UIApplication {
public:
    static std::shared_ptr<UIApplication> sharedApplication();

    bool canOpenURL(const NSURL& url) const;
    // `completion` (optional) learns whether the address was handed to the opener.
    void openURL(const NSURL& url, const Value::Dictionary& options, std::function<void(bool)> completion);

    // What opens addresses: by default the desktop's opener. Empty members restore the default.
    struct URLOpener {
        std::function<bool()> isAvailable;
        std::function<bool(const NSURL& url)> open;
    };
    void setURLOpener(URLOpener opener);

private:
    URLOpener opener() const;

    mutable std::mutex m_mutex;
    URLOpener m_opener;
};
