/*
 * Tests where the web API configuration comes from and how it reports being unusable. current()
 * takes each value from the environment first, then from user defaults, then from a built-in
 * default. problem() returns one line of text, or nothing when the address and key can be used.
 */
#include "Tavik/Modules/Detail/WebAPIConfiguration.h"

#include "Foundation/NSUserDefaults.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tavik;

TEST(WebAPIConfiguration, TheEnvironmentWinsOverUserDefaultsWhichWinOverTheDefaults)
{
    // Both sources are cleared so the built-in defaults show: the public address and an empty key.
    unsetenv(WebAPIConfiguration::baseEndpointEnvironment);
    unsetenv(WebAPIConfiguration::accessKeyEnvironment);
    auto defaults = NSUserDefaults::standardUserDefaults();
    defaults->removeObjectForKey(WebAPIConfiguration::baseEndpointDefaultsKey);
    defaults->removeObjectForKey(WebAPIConfiguration::accessKeyDefaultsKey);
    EXPECT_EQ(WebAPIConfiguration::current().baseEndpoint, "https://api.unsplash.com/");
    EXPECT_EQ(WebAPIConfiguration::current().accessKey, "");

    // Defaults set while the environment is still unset, so the defaults win here.
    defaults->setObject(Value("http://127.0.0.1:9/"), WebAPIConfiguration::baseEndpointDefaultsKey);
    defaults->setObject(Value(std::string(64, 'b')), WebAPIConfiguration::accessKeyDefaultsKey);
    EXPECT_EQ(WebAPIConfiguration::current().baseEndpoint, "http://127.0.0.1:9/");
    EXPECT_EQ(WebAPIConfiguration::current().accessKey, std::string(64, 'b'));

    // The environment is set while the defaults remain, showing that the environment wins.
    setenv(WebAPIConfiguration::baseEndpointEnvironment, "http://localhost:8/", 1);
    setenv(WebAPIConfiguration::accessKeyEnvironment, std::string(64, 'c').c_str(), 1);
    EXPECT_EQ(WebAPIConfiguration::current().baseEndpoint, "http://localhost:8/");
    EXPECT_EQ(WebAPIConfiguration::current().accessKey, std::string(64, 'c'));
}

// The cases accept 64 lowercase hex digits and reject 63 characters, uppercase or a 'g'. An empty
// key gets its own message, and addresses must be http or https. Messages are checked by their
// start and for having no newline.
TEST(WebAPIConfiguration, SaysInOneLineWhyItCannotBeUsed)
{
    const std::string good(64, 'a');
    struct Case {
        std::string base, key;
        std::optional<std::string> problemStart;
    };
    const Case cases[] = {
        {"https://api.unsplash.com/", good, {}},
        {"http://127.0.0.1:8080/", "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef", {}},
        {"https://api.unsplash.com/", "", "no web API access key"},
        {"https://api.unsplash.com/", std::string(63, 'a'), "the web API access key is malformed"},
        {"https://api.unsplash.com/", std::string(64, 'A'), "the web API access key is malformed"},
        {"https://api.unsplash.com/", std::string(63, 'a') + "g", "the web API access key is malformed"},
        {"ftp://files.example/", good, "the web API address 'ftp://files.example/' is no http(s) URL"},
        {"not a url", good, "the web API address 'not a url' is no http(s) URL"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.base + " " + test.key);
        auto problem = WebAPIConfiguration {test.base, test.key}.problem();
        ASSERT_EQ(problem.has_value(), test.problemStart.has_value());
        if (!problem)
            continue;
        EXPECT_TRUE(problem->starts_with(*test.problemStart)) << *problem;
        EXPECT_EQ(problem->find('\n'), std::string::npos);
    }
}
