/*
 * Builds platform-style errors and words them; a missing or non-string description gives the
 * generic sentence, for example "(D error 4.)".
 */
#include "Foundation/NSError.h"

NSError NSError::make(std::string domain, long code, Value::Dictionary userInfo)
{
    return {std::move(domain), code, std::move(userInfo)};
}

std::string NSError::localizedDescription() const
{
    auto found = userInfo.find(NSLocalizedDescriptionKey);
    if (found != userInfo.end()) {
        if (auto text = found->second.stringValue())
            return *text;
    }
    return "The operation couldn’t be completed. (" + domain + " error " + std::to_string(code) + ".)";
}
