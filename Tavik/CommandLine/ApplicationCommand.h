#pragma once

#include <string>
#include <vector>

namespace tavik {

// Whether the arguments ask for the application's window: none, or only "--screen WxH@S".
bool opensApplicationWindow(const std::vector<std::string>& arguments);
// Opens the window on the Home screen and runs until it is closed; says so in one line and
// fails when there is no display to open it on.
int runApplication(int argc, char** argv);

}
