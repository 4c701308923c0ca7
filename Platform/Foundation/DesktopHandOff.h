#pragma once

#include <string>
#include <string_view>
#include <vector>

// Handing work to the desktop's own programs (the browser opener, the mail client).
namespace DesktopHandOff {

// True when a graphical session is there to show what a program opens.
bool hasDisplay();
// True when `program` is an executable file in one of PATH's folders.
bool isOnPath(std::string_view program);
// Runs arguments[0] (looked up on PATH) with the arguments as given, no shell in between, and
// waits for it; true when it exits with status 0.
bool runAndWait(std::vector<std::string> arguments);

}
