#include "UIKit/UIApplication.h"

#include "Foundation/DesktopHandOff.h"

#include <cctype>

namespace {

bool openWithDesktop(const NSURL& url)
{
    // Starts with the scheme, so the opener cannot take it for an option.
    return DesktopHandOff::runAndWait({"xdg-open", url.absoluteString()});
}

bool isWebAddress(const NSURL& url)
{
    std::string scheme;
    for (char c : url.scheme())
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return (scheme == "http" || scheme == "https") && !url.host().empty();
}

}

std::shared_ptr<UIApplication> UIApplication::sharedApplication()
{
    static const auto shared = std::make_shared<UIApplication>();
    return shared;
}

UIApplication::URLOpener UIApplication::opener() const
{
    std::lock_guard lock(m_mutex);
    URLOpener opener = m_opener;
    if (!opener.isAvailable)
        opener.isAvailable = [] { return DesktopHandOff::hasDisplay() && DesktopHandOff::isOnPath("xdg-open"); };
    if (!opener.open)
        opener.open = openWithDesktop;
    return opener;
}

void UIApplication::setURLOpener(URLOpener opener)
{
    std::lock_guard lock(m_mutex);
    m_opener = std::move(opener);
}

bool UIApplication::canOpenURL(const NSURL& url) const
{
    return isWebAddress(url) && opener().isAvailable();
}

void UIApplication::openURL(const NSURL& url, const Value::Dictionary&, std::function<void(bool)> completion)
{
    bool opened = false;
    if (isWebAddress(url)) {
        auto current = opener();
        opened = current.isAvailable() && current.open(url);
    }
    if (completion)
        completion(opened);
}
