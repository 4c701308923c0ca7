/*
 * Decides from the command line whether to open the window. If so, it starts the application loop
 * with the app delegate, refusing first when no display is available.
 */
#include "Tavik/CommandLine/ApplicationCommand.h"

#include "Foundation/DesktopHandOff.h"
#include "Tavik/AppDelegate.h"
#include "Tavik/CommandLine/Arguments.h"

#include <cstdio>

namespace tavik {

bool opensApplicationWindow(const std::vector<std::string>& arguments)
{
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // The two-argument form skips its value, e.g. {"--screen", "390x844@3"} is accepted; a
        // trailing "--screen" with nothing after it is refused.
        if (arguments[i] == "--screen" && i + 1 < arguments.size())
            ++i;
        else if (!arguments[i].starts_with("--screen="))
            return false;
    }
    return true;
}

int runApplication(int argc, char** argv)
{
    if (!DesktopHandOff::hasDisplay()) {
        std::fputs("tavik: no display to open the window on (DISPLAY is not set); "
                   "`tavik export` exports headless, `tavik --help` lists the commands\n",
            stderr);
        return exitFailure;
    }
    return UIApplicationMain(argc, argv, std::make_shared<AppDelegate>());
}

}
