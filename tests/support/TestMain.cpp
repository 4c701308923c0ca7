#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Every test process gets its own XDG folders, so no test reads or writes the user's files.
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
    return RUN_ALL_TESTS();
}
