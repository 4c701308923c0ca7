#include "TemporaryDirectory.h"
#include "TestIsolation.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Every test process gets its own XDG folders, and every test folders of its own inside them, so
// no test reads or writes the user's files or what an earlier test left.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    TemporaryDirectory home;
    for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) {
        auto folder = home.path() / name;
        std::filesystem::create_directories(folder);
        setenv(name, folder.c_str(), 1);
    }
    setenv("HOME", home.path().c_str(), 1);
    // Windows open on SDL's dummy driver: tests never show anything on the desktop.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    testing::UnitTest::GetInstance()->listeners().Append(new TestIsolation(home.path() / "tests"));
    return RUN_ALL_TESTS();
}
