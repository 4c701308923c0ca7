#include "Tavik/CommandLine/CommandLine.h"

#include "Tavik/CommandLine/CatalogueCommands.h"
#include "Tavik/CommandLine/ExportCommand.h"
#include "Tavik/CommandLine/StatisticsCommand.h"

#include <cstdio>

namespace tavik {

namespace {

std::string usage()
{
    std::string text = "Tavik plays a video in a loop through animated filters and exports it.\n\nUsage:\n";
    text += "  tavik --help\n      this text\n";
    for (auto& command : commands())
        text += "  tavik " + command.synopsis + "\n      " + command.summary + "\n";
    return text;
}

}

const std::vector<Command>& commands()
{
    // Subcommands join this table as they are built.
    static const std::vector<Command> table {
        filtersCommand(),
        renderCommand(),
        exportCommand(),
        statisticsCommand(),
    };
    return table;
}

int runCommandLine(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty() || arguments[0] == "--help" || arguments[0] == "-h" || arguments[0] == "help") {
        // No window yet: without a command the usage is all there is to show.
        std::fputs(usage().c_str(), stdout);
        return 0;
    }
    for (auto& command : commands()) {
        if (command.name == arguments[0])
            return command.run({arguments.begin() + 1, arguments.end()});
    }
    std::fprintf(stderr, "tavik: unknown command '%s'\n\n%s", arguments[0].c_str(), usage().c_str());
    return 2;
}

}
