/*
 * Checks that counters and flags kept in user defaults survive a restart, by running a separate
 * probe program several times against one configuration folder. runProbe starts the probe through
 * the shell with XDG_CONFIG_HOME set to a temporary folder and collects its output and exit
 * status. Each test then opens the defaults file the probe wrote and reads the stored value
 * directly.
 */
#include "ServicesFixture.h"

#include "Foundation/NSUserDefaults.h"

#include "TemporaryDirectory.h"

#include <array>
#include <cstdio>
#include <memory>

namespace {

struct ProbeRun {
    std::string output;
    // Stays at -1 when the pipe cannot be opened.
    int status = -1;
};

// Runs the probe as a new process with `config` as its configuration folder and returns what it
// printed. (The folder name comes from mkdtemp: no character the shell would interpret.)
ProbeRun runProbe(const std::filesystem::path& config, const char* command)
{
    std::string line = "XDG_CONFIG_HOME='" + config.string() + "' " + SERVICES_RESTART_PROBE + " " + command;
    ProbeRun run;
    FILE* pipe = popen(line.c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 256> buffer {};
    while (std::fgets(buffer.data(), buffer.size(), pipe))
        run.output += buffer.data();
    // pclose returns the wait status, so 0 means a normal exit with code 0.
    run.status = pclose(pipe);
    return run;
}

std::filesystem::path standardFile(const std::filesystem::path& config)
{
    return config / "Tavik" / "Tavik.plist";
}

}

using RestartTest = ServicesTest;

TEST_F(RestartTest, CountsSurviveARestart)
{
    TemporaryDirectory config;
    // Each run adds one action and prints the new count, so three runs on the same folder print 1,
    // 2 and 3.
    for (const char* expected : {"1\n", "2\n", "3\n"}) {
        auto run = runProbe(config.path(), "action");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.output, expected);
    }
    EXPECT_EQ(NSUserDefaults::make(standardFile(config.path()))->integerForKey("Quillhammer.App.app_actions_count"), 3);
}

TEST_F(RestartTest, ThePromptIsMadeOnceAcrossRestarts)
{
    TemporaryDirectory config;
    // The first run prompts and prints 1. The second run finds the stored flag and prints 0.
    auto first = runProbe(config.path(), "prompt");
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.output, "1\n");
    auto second = runProbe(config.path(), "prompt");
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.output, "0\n");
    EXPECT_TRUE(NSUserDefaults::make(standardFile(config.path()))->boolForKey("Quillhammer.Ratings.has_accepted_to_rate_the_app"));
}
