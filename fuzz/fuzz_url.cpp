// URLs and their components: text reads as a URL or is refused; what is read writes back and reads
// the same; every derived URL is itself well-formed; query items and percent escapes round-trip.
#include "FuzzCheck.h"

#include "Foundation/NSURL.h"
#include "Foundation/NSURLComponents.h"
#include "Foundation/URLParts.h"

#include <cstdint>
#include <string_view>

namespace {

// A URL made by an operation must read back as itself.
void checkWellFormed(const NSURL& url)
{
    auto again = NSURL::URLWithString(url.absoluteString());
    FUZZ_CHECK(again);
    FUZZ_CHECK(again->absoluteString() == url.absoluteString());
}

void checkComponents(std::string_view text)
{
    auto components = NSURLComponents::componentsWithString(text);
    if (!components)
        return;
    (void)components->host();
    (void)components->path();
    (void)components->query();
    (void)components->fragment();
    auto items = components->queryItems();
    NSURLComponents rebuilt = *components;
    rebuilt.setQueryItems(items);
    FUZZ_CHECK(rebuilt.queryItems() == items);
    rebuilt.setPath(components->path());
    rebuilt.setFragment(components->fragment());
    if (auto url = rebuilt.URL())
        checkWellFormed(*url);
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);

    for (auto piece : { URLPiece::User, URLPiece::Password, URLPiece::Host, URLPiece::Path,
             URLPiece::PathComponent, URLPiece::QueryItem, URLPiece::Fragment })
        FUZZ_CHECK(percentDecode(percentEncode(text, piece)) == text);

    if (auto parts = URLParts::parse(text)) {
        auto formatted = parts->format();
        FUZZ_CHECK(formatted);
        FUZZ_CHECK(URLParts::parse(*formatted) == parts);
    }

    checkComponents(text);

    auto url = NSURL::URLWithString(text);
    if (!url)
        return 0;
    checkWellFormed(*url);
    (void)url->host();
    (void)url->path();
    (void)url->lastPathComponent();
    (void)url->pathExtension();
    (void)url->isFileURL();
    checkWellFormed(url->URLByAppendingPathComponent("a b/c%d"));
    checkWellFormed(url->URLByAppendingPathComponent(text.substr(0, 12), true));
    checkWellFormed(url->URLByAppendingPathExtension("mov"));
    checkWellFormed(url->URLByDeletingLastPathComponent());
    checkWellFormed(url->URLByDeletingPathExtension());
    return 0;
}
