/*
 * Reads an optional screen size from the TAVIK_SCREEN variable or a --screen option, applies it to
 * the main screen, installs the delegate on the shared application, and runs the application
 * unless the delegate's launch fails.
 */
#include "UIKit/UIApplication.h"

#include "UIKit/Application/UIScreenSetting.h"
#include "UIKit/UIScreen.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

int UIApplicationMain(int argc, char** argv, std::shared_ptr<UIApplicationDelegate> delegate)
{
    std::optional<std::string> setting;
    if (const char* fromEnvironment = std::getenv("TAVIK_SCREEN"))
        setting = fromEnvironment;
    // Command-line options override the environment and the last one wins; a trailing --screen
    // with no value is ignored. 9 is the length of "--screen=".
    for (int index = 1; index < argc; ++index) {
        if (std::strcmp(argv[index], "--screen") == 0 && index + 1 < argc)
            setting = argv[index + 1];
        else if (std::strncmp(argv[index], "--screen=", 9) == 0)
            setting = argv[index] + 9;
    }
    if (setting) {
        auto screen = UIScreenSetting::parse(*setting);
        if (!screen) {
            std::cerr << "UIApplicationMain: ignoring screen setting " << *setting << " (expected WIDTHxHEIGHT@SCALE, e.g. 390x844@2)\n";
        } else {
            UIScreen::main()->setBounds({ 0, 0, screen->width, screen->height });
            UIScreen::main()->setScale(screen->scale);
        }
    }
    auto application = UIApplication::sharedApplication();
    application->setDelegate(delegate);
    // A delegate that refuses launch makes the program exit with 1 before the run loop starts;
    // with no delegate the application simply runs.
    if (delegate && !delegate->applicationDidFinishLaunching(*application, {}))
        return 1;
    application->run();
    return 0;
}
