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
};

// The subcommands, in the order the usage lists them.
const std::vector<Command>& commands();

// Usage on `--help`, exit status 0; usage on standard error and status 2 for an unknown command.
int runCommandLine(int argc, char** argv);

}
