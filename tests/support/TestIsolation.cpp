/*
 * Gives each gtest test its own home and XDG folders, and undoes what a test changed. OnTestStart
 * snapshots the environment variables and the main bundle path, points HOME and the three XDG
 * variables at a fresh numbered folder under the root, and resets the standard user defaults so
 * they are read from there. OnTestEnd removes any installed clock, restores the environment from
 * that snapshot, resets the user defaults again and puts the bundle path back, so each start must
 * be paired with an end.
 */
#include "TestIsolation.h"

#include "Foundation/Clock.h"
#include "Foundation/NSBundle.h"
#include "Foundation/NSUserDefaults.h"

#include <cstdlib>
#include <vector>

extern char** environ;

namespace {

std::map<std::string, std::string> currentEnvironment()
{
    std::map<std::string, std::string> variables;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string text(*entry);
        auto equals = text.find('=');
        // Splits at the first '=', so a value may itself contain '='; entries with no '=' are
        // skipped.
        if (equals != std::string::npos)
            variables.emplace(text.substr(0, equals), text.substr(equals + 1));
    }
    return variables;
}

}

TestIsolation::TestIsolation(std::filesystem::path root)
    : m_root(std::move(root))
{
}

void TestIsolation::OnTestStart(const testing::TestInfo&)
{
    m_environment = currentEnvironment();
    // A test environment may point the main bundle at the resources for every test.
    auto bundle = NSBundle::mainBundle();
    m_mainBundle = bundle ? std::optional<std::filesystem::path>(bundle->bundlePath()) : std::nullopt;
    // Folders are kept until the process ends: threads of a finished test may still write there.
    auto home = m_root / std::to_string(++m_tests);
    for (const char* name : { "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME" }) {
        auto folder = home / name;
        std::filesystem::create_directories(folder);
        setenv(name, folder.c_str(), 1);
    }
    setenv("HOME", home.c_str(), 1);
    NSUserDefaults::resetStandardUserDefaults();
}

void TestIsolation::OnTestEnd(const testing::TestInfo&)
{
    Clock::setCurrent(nullptr);
    restoreEnvironment();
    NSUserDefaults::resetStandardUserDefaults();
    NSBundle::setMainBundlePathForTesting(m_mainBundle);
}

void TestIsolation::restoreEnvironment() const
{
    auto now = currentEnvironment();
    for (const auto& [name, value] : now) {
        if (!m_environment.contains(name))
            unsetenv(name.c_str());
    }
    for (const auto& [name, value] : m_environment) {
        auto found = now.find(name);
        if (found == now.end() || found->second != value)
            setenv(name.c_str(), value.c_str(), 1);
    }
}
