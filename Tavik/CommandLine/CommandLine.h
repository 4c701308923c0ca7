#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tavik {

// One subcommand of the `tavik` program: `tavik NAME ARGS...`.
struct Command {
    std::string name;
    std::string synopsis;
    std::string summary;
    std::function<int(const std::vector<std::string>& arguments)> run;
    // Shown for `tavik NAME --help`; without it, the synopsis and the summary.
    std::string help {};
};

// The subcommands, in the order the usage lists them.
const std::vector<Command>& commands();

// Usage on `--help`, exit status 0; usage on standard error and status 2 for an unknown command.
// `tavik NAME --help` (before any "--") shows the command's help. Every command exits with 0 when
// done, 1 when it failed and 2 for a usage error; diagnostic lines go to standard error.
int runCommandLine(int argc, char** argv);

}
