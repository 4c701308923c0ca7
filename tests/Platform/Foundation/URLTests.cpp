/*
 * Drives NSURL and NSURLComponents through tables of text and pieces. It checks how a URL string
 * splits into scheme, host, port, path, query and fragment, which strings both parsers refuse, and
 * how file paths are percent-encoded and decoded again. It also checks how path components and
 * query items are added and read back. Each table case runs under SCOPED_TRACE so a failed
 * expectation names its input, and several tests build a URL two ways and compare them, since
 * NSURL equality follows the whole text.
 */
#include "Foundation/NSURL.h"
#include "Foundation/NSURLComponents.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(NSURL, ReadsTheTextOfWellFormedURLsIntoTheirPieces)
{
    struct Case {
        std::string text, scheme, host;
        std::optional<int> port;
        std::string path;
        std::optional<std::string> query, fragment;
    };
    // The path is expected decoded, so "a%20b" reads as "a b". User info never shows up in the
    // host, a bracketed IPv6 host keeps its brackets, and text with no scheme or no "//" still
    // parses with the rest as the path.
    const Case cases[] = {
        {"https://api.unsplash.com/photos?page=2&per_page=10#top", "https", "api.unsplash.com", {}, "/photos", "page=2&per_page=10", "top"},
        {"http://user:pw@example.com:8080/a%20b/c.txt", "http", "example.com", 8080, "/a b/c.txt", {}, {}},
        {"instagram-stories://share", "instagram-stories", "share", {}, "", {}, {}},
        {"file:///tmp/movie.mov", "file", "", {}, "/tmp/movie.mov", {}, {}},
        {"http://[::1]:80/", "http", "[::1]", 80, "/", {}, {}},
        {"http://host/x?", "http", "host", {}, "/x", "", {}},
        {"relative/path.txt", "", "", {}, "relative/path.txt", {}, {}},
        {"mailto:someone@example.com", "mailto", "", {}, "someone@example.com", {}, {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.text);
        auto url = NSURL::URLWithString(test.text);
        ASSERT_TRUE(url);
        // The URL keeps its input text exactly, so absoluteString is not rebuilt from the decoded
        // pieces.
        EXPECT_EQ(url->absoluteString(), test.text);
        EXPECT_EQ(url->scheme(), test.scheme);
        EXPECT_EQ(url->host(), test.host);
        EXPECT_EQ(url->port(), test.port);
        EXPECT_EQ(url->path(), test.path);
        EXPECT_EQ(url->query(), test.query);
        EXPECT_EQ(url->fragment(), test.fragment);
        // Only the scheme decides isFileURL, so the "file" case is the sole one expected true.
        EXPECT_EQ(url->isFileURL(), test.scheme == "file");
    }
}

TEST(NSURL, TextThatFormsNoURLGivesNone)
{
    // Covers spaces in host or path, a port that is not a number or exceeds 65535, bad or cut-off
    // percent escapes, characters that must be escaped, raw non-ASCII bytes, broken IPv6 brackets,
    // a second '#', a missing or digit-first scheme, two '@' and control characters. The NUL case
    // is built with an explicit length of 11 so the byte stays in the text instead of ending the
    // literal.
    const std::string_view cases[] = {
        "",
        "http://exa mple.com/",
        "https://example.com/a b",
        "http://host:port/",
        "http://host:99999/",
        "http://example.com/%zz",
        "http://example.com/100%",
        "http://example.com/<tag>",
        "http://example.com/\"quoted\"",
        "http://example.com/caf\xC3\xA9",
        "http://[::1/",
        "http://[]/",
        "http://a.com/#x#y",
        "://no-scheme",
        "1http://digit-first",
        "http://user@name@host/",
        std::string_view("http://a\0b/", 11),
        "http://host/\n",
    };
    for (auto text : cases) {
        SCOPED_TRACE(std::string(text));
        EXPECT_FALSE(NSURL::URLWithString(text));
        // Both parsers must refuse the same text; NSURLComponents is no looser here.
        EXPECT_FALSE(NSURLComponents::componentsWithString(text));
    }
}

TEST(NSURL, FileURLsEncodeTheirPathAndGiveItBackWhole)
{
    // Space, '#', '%' and '?' in the path must all be escaped, or '#' and '?' would start a
    // fragment or query and '%' would read as an escape.
    auto url = NSURL::fileURLWithPath("/tmp/a b/#1 100%?.tar.gz");
    EXPECT_EQ(url.absoluteString(), "file:///tmp/a%20b/%231%20100%25%3F.tar.gz");
    EXPECT_TRUE(url.isFileURL());
    EXPECT_EQ(url.path(), "/tmp/a b/#1 100%?.tar.gz");
    // The last component and extension come from the decoded path, and only the part after the
    // final dot counts: ".tar.gz" gives "gz", and deleting the extension leaves ".tar".
    EXPECT_EQ(url.lastPathComponent(), "#1 100%?.tar.gz");
    EXPECT_EQ(url.pathExtension(), "gz");
    EXPECT_EQ(url.URLByDeletingLastPathComponent().path(), "/tmp/a b");
    EXPECT_EQ(url.URLByDeletingPathExtension().lastPathComponent(), "#1 100%?.tar");
    // Parsing the encoded text gives back a URL equal to the one built from the path.
    EXPECT_EQ(NSURL::URLWithString(url.absoluteString()), url);

    auto relative = NSURL::fileURLWithPath("some/file.txt");
    // A path without a leading slash is resolved against the process's current directory, not kept
    // relative.
    EXPECT_EQ(relative.path(), (std::filesystem::current_path() / "some/file.txt").string());

    // The second argument marks a directory: the text gains a trailing slash but path() leaves it
    // off.
    auto folder = NSURL::fileURLWithPath("/tmp/folder", true);
    EXPECT_TRUE(folder.hasDirectoryPath());
    EXPECT_EQ(folder.absoluteString(), "file:///tmp/folder/");
    EXPECT_EQ(folder.path(), "/tmp/folder");
    // Appending to the directory gives the same text as building the full path directly, so the
    // appended file is not marked a directory.
    EXPECT_EQ(folder.URLByAppendingPathComponent("x.mov"), NSURL::fileURLWithPath("/tmp/folder/x.mov"));
}

TEST(NSURL, LastComponentAndExtensionOfUnusualPaths)
{
    struct Case {
        std::string path, last, extension, parent;
    };
    const Case cases[] = {
        {"/a/b/c.mov", "c.mov", "mov", "/a/b"},
        {"/a/b/", "b", "", "/a"},
        {"/.hidden", ".hidden", "", "/"},
        {"/name.", "name.", "", "/"},
        {"/archive.tar.gz", "archive.tar.gz", "gz", "/"},
        {"/", "/", "", "/"},
    };
    // Trailing slashes are ignored, so "/a/b/" ends in "b". A leading or trailing dot alone makes
    // no extension, and the root is its own last component and its own parent.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.path);
        auto url = NSURL::fileURLWithPath(test.path);
        EXPECT_EQ(url.lastPathComponent(), test.last);
        EXPECT_EQ(url.pathExtension(), test.extension);
        EXPECT_EQ(url.URLByDeletingLastPathComponent().path(), test.parent);
    }
}

TEST(NSURL, AppendingPathComponentsKeepsHostAndQuery)
{
    struct Case {
        std::string base, component, expected;
    };
    // The appended part is joined with exactly one slash, whatever slashes the two sides bring,
    // and goes before any query and fragment. Slashes inside it stay separators, '?', '#' and
    // space are escaped, and an empty part changes nothing.
    const Case cases[] = {
        {"https://h", "a b", "https://h/a%20b"},
        {"https://h/x/", "y", "https://h/x/y"},
        {"https://h/x", "/y", "https://h/x/y"},
        {"https://h/p?q=1#f", "c", "https://h/p/c?q=1#f"},
        {"https://h/p", "two/parts", "https://h/p/two/parts"},
        {"https://h/p", "a?b#c", "https://h/p/a%3Fb%23c"},
        {"https://h/p", "", "https://h/p"},
        {"rel", "x:y", "rel/x:y"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.base + " + " + test.component);
        auto url = NSURL::URLWithString(test.base)->URLByAppendingPathComponent(test.component);
        EXPECT_EQ(url.absoluteString(), test.expected);
        // Every result must itself parse, so the escaping leaves nothing the parser refuses.
        EXPECT_TRUE(NSURL::URLWithString(url.absoluteString()));
    }
    auto movie = NSURL::fileURLWithPath("/docs/export").URLByAppendingPathExtension("mov");
    // The extension is added after a dot to the last component.
    EXPECT_EQ(movie.path(), "/docs/export.mov");
}

TEST(NSURL, EqualityFollowsTheWholeText)
{
    EXPECT_EQ(NSURL::URLWithString("https://h/a?x=1"), NSURL::URLWithString("https://h/a?x=1"));
    EXPECT_NE(NSURL::URLWithString("https://h/a?x=1"), NSURL::URLWithString("https://h/a?x=2"));
    // Equality compares the whole text, and the directory form ends in a slash, so the two differ.
    EXPECT_NE(NSURL::fileURLWithPath("/a"), NSURL::fileURLWithPath("/a", true));
}

TEST(NSURLComponents, QueryItemsKeepOrderValuelessItemsAndEncoding)
{
    // The path is set in decoded form and encoded only when the URL is made.
    NSURLComponents components;
    components.setScheme("https");
    components.setHost("api.example.com");
    components.setPath("/search photos");
    std::vector<NSURLQueryItem> items {
        {"q", "a b&c=d+e"},
        {"flag", std::nullopt},
        {"empty", ""},
        {"caf\xC3\xA9", "100%"},
        {"q", "second"},
    };
    components.setQueryItems(items);
    auto url = components.URL();
    ASSERT_TRUE(url);
    // Inside a value, '&', '=' and '+' are escaped so they cannot split items. A nullopt value
    // writes the name alone, an empty value writes "name=", each non-ASCII byte is escaped on its
    // own, and the repeated "q" keeps its place.
    EXPECT_EQ(url->absoluteString(),
        "https://api.example.com/search%20photos?q=a%20b%26c%3Dd%2Be&flag&empty=&caf%C3%A9=100%25&q=second");

    auto readBack = NSURLComponents::componentsWithString(url->absoluteString());
    ASSERT_TRUE(readBack);
    // Reading the text back gives the same items, order and duplicates included.
    EXPECT_EQ(readBack->queryItems(), items);
    EXPECT_EQ(readBack->path(), "/search photos");
    EXPECT_EQ(readBack->host(), "api.example.com");

    // Clearing the items removes the '?' as well, and queryItems then reports none.
    components.setQueryItems(std::nullopt);
    EXPECT_EQ(components.string(), "https://api.example.com/search%20photos");
    EXPECT_FALSE(components.queryItems());
    components.setQueryItems(std::vector<NSURLQueryItem> {});
    // An empty list stays an empty list rather than turning into none.
    EXPECT_EQ(components.queryItems(), std::vector<NSURLQueryItem> {});
}

// Found by fuzzing: "a&&" read as two items but "a&" as one, so items did not write back as read.
TEST(NSURLComponents, EmptyQueryItemsWriteBackAsTheyWereRead)
{
    struct Case {
        const char* url;
        std::vector<NSURLQueryItem> items;
    };
    // Each '&' ends an item, so n ampersands give n+1 items, except a lone '?', which gives none.
    // An '=' is what tells an empty value from no value, as "?&=&b=" shows.
    const Case cases[] = {
        { "?", {} },
        { "?&", { { "", std::nullopt }, { "", std::nullopt } } },
        { "?a&", { { "a", std::nullopt }, { "", std::nullopt } } },
        { "?qF1&&", { { "qF1", std::nullopt }, { "", std::nullopt }, { "", std::nullopt } } },
        { "?&=&b=", { { "", std::nullopt }, { "", "" }, { "b", "" } } },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.url);
        auto components = NSURLComponents::componentsWithString(test.url);
        ASSERT_TRUE(components);
        EXPECT_EQ(components->queryItems(), test.items);
        NSURLComponents rebuilt;
        rebuilt.setQueryItems(components->queryItems());
        // Only the query is set, so the rebuilt text must be exactly the "?..." string that was
        // read.
        EXPECT_EQ(rebuilt.string(), test.url);
    }
}

TEST(NSURLComponents, PiecesThatFormNoURLGiveNone)
{
    NSURLComponents relativePathAfterHost;
    relativePathAfterHost.setScheme("https");
    relativePathAfterHost.setHost("h");
    // After a host the path must start with a slash, or the two would run together.
    relativePathAfterHost.setPath("relative");
    EXPECT_FALSE(relativePathAfterHost.URL());

    NSURLComponents doubleSlashWithoutHost;
    // Without a host, a path starting with "//" would read back as a host, so it is refused.
    doubleSlashWithoutHost.setPath("//looks-like-a-host");
    EXPECT_FALSE(doubleSlashWithoutHost.URL());

    NSURLComponents badScheme;
    // A scheme must not begin with a digit, matching the "1http" text refused by the parser.
    badScheme.setScheme("1x");
    badScheme.setPath("/p");
    EXPECT_FALSE(badScheme.URL());

    NSURLComponents hostWithSpaces;
    hostWithSpaces.setScheme("http");
    hostWithSpaces.setHost("my host");
    auto url = hostWithSpaces.URL();
    ASSERT_TRUE(url);
    // The parser refuses a host with a space, but a host set directly is accepted: it is escaped
    // on output and host() decodes it again.
    EXPECT_EQ(url->absoluteString(), "http://my%20host");
    EXPECT_EQ(url->host(), "my host");
}
