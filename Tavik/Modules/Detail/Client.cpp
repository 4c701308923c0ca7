/*
 * Holds the parts of Client that don't depend on the record type: building a request URL from the
 * configured base endpoint, judging a finished request, and reading the access key. validate logs
 * through print, and the two helpers shape a logged body like an optional string, nil when it is
 * not valid UTF-8.
 */
#include "Tavik/Modules/Detail/Client.h"

#include "Tavik/Modules/Detail/WebAPIConfiguration.h"

#include "Foundation/NSURLComponents.h"
#include "Foundation/Print.h"

#include <vector>

namespace tavik {

namespace {

bool isValidUTF8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        // Sequence length from the lead byte, 0xxxxxxx, 110xxxxx, 1110xxxx or 11110xxx; a stray
        // continuation byte or a byte above 0xF7 gives 0 and fails.
        std::size_t length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        // Keeps the lead byte's payload bits: 0x7F >> 2 = 0x1F for two bytes, 0x0F for three, 0x07
        // for four.
        std::uint32_t codePoint = length == 1 ? byte : byte & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            codePoint = codePoint << 6 | (next & 0x3F);
        }
        static constexpr std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // Rejects overlong forms, such as C0 80 decoding to 0 below the two-byte minimum 0x80,
        // code points past 0x10FFFF and UTF-16 surrogates.
        if (codePoint < smallest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// The body as an optional text reads: Optional("...") or nil. Line breaks are escaped so that
// the log line stays one line.
std::string optionalText(const Value::Data& body)
{
    std::string_view text(reinterpret_cast<const char*>(body.data()), body.size());
    if (!isValidUTF8(text))
        return "nil";
    std::string out = "Optional(\"";
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out + "\")";
}

}

std::optional<NSURL> Client::makeURL(const std::string& path, const std::optional<Value::Dictionary>& parameters) const
{
    // The base endpoint is read at every call; one that does not parse gives none.
    auto base = NSURL::URLWithString(WebAPIConfiguration::current().baseEndpoint);
    if (!base)
        return std::nullopt;
    NSURLComponents components(base->URLByAppendingPathComponent(path));
    if (parameters) {
        std::vector<NSURLQueryItem> items;
        for (const auto& [name, value] : *parameters)
            items.push_back({name, value.stringValue()});
        components.setQueryItems(std::move(items));
    }
    return components.URL();
}

std::optional<APIError> Client::validate(const std::optional<Value::Data>& data, const std::shared_ptr<NSURLResponse>& response,
                                         const std::optional<NSError>& error)
{
    // A transport error wins, then a missing body, then the status; a response that is not HTTP
    // passes with any body.
    if (error) {
        print(error->localizedDescription());
        return APIError::network;
    }
    if (!data)
        return APIError::network;
    const auto* http = dynamic_cast<const NSHTTPURLResponse*>(response.get());
    // Only 200 counts as success, so 201 or 204 is reported as network too.
    if (http && http->statusCode() != 200) {
        print("Response error:" + optionalText(*data));
        return APIError::network;
    }
    return std::nullopt;
}

std::string Client::accessKey()
{
    return WebAPIConfiguration::current().accessKey;
}

}
