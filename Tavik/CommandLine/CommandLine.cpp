/*
 * Dispatches the `tavik` command line. When opensApplicationWindow accepts the arguments, the
 * application runs instead of a subcommand. Otherwise the first argument is matched by name
 * against the table from commands(), and the remaining arguments go to that command's run
 * function. Help is answered before any command runs, both for the program and for each command.
 * The usage text is built from the same table, so it lists the subcommands in table order.
 */
#include "Tavik/CommandLine/CommandLine.h"

#include "Tavik/CommandLine/ApplicationCommand.h"
#include "Tavik/CommandLine/CatalogueCommands.h"
#include "Tavik/CommandLine/ExportCommand.h"
#include "Tavik/CommandLine/LivePhotoCommand.h"
#include "Tavik/CommandLine/ScreenshotCommand.h"
#include "Tavik/CommandLine/StatisticsCommand.h"

#include "Foundation/Print.h"

#include <algorithm>
#include <csignal>
#include <cstdio>

namespace tavik {

namespace {

// Builds the program's usage: fixed lines for the window mode and for --help, then one
// synopsis-and-summary pair per entry of commands(), so a new table entry shows up here with no
// further edit.
std::string usage()
{
    std::string text = "Tavik plays a video in a loop through animated filters and exports it.\n\nUsage:\n";
    text += "  tavik [--screen WxH@S]\n      opens the application in a window on the Home screen (default screen 390x844@2,\n"
            "      also from TAVIK_SCREEN): drag or use the arrow keys to change the filter, click or press\n"
            "      Space on the video to hide the carousel, Import picks a movie from the Videos folder, the\n"
            "      round button opens the Share screen (Escape closes it); Ctrl+Q quits\n";
    text += "  tavik --help\n      this text\n";
    for (auto& command : commands())
        text += "  tavik " + command.synopsis + "\n      " + command.summary + "\n";
    return text;
}

// Only arguments before the first "--" count, so after "--" a "-h" or "--help" is left to the
// command as an operand.
bool asksForHelp(const std::vector<std::string>& arguments)
{
    auto end = std::find(arguments.begin(), arguments.end(), "--");
    return std::find_if(arguments.begin(), end, [](const std::string& argument) {
        return argument == "--help" || argument == "-h";
    }) != end;
}

}

// Built on the first call and kept for the life of the process; usage() and runCommandLine both
// read it, so a command's place here is its place in the usage.
const std::vector<Command>& commands()
{
    // Subcommands join this table as they are built.
    static const std::vector<Command> table {
        filtersCommand(),
        renderCommand(),
        exportCommand(),
        livePhotoCommand(),
        statisticsCommand(),
        screenshotCommand(),
    };
    return table;
}

int runCommandLine(int argc, char** argv)
{
    // Standard output carries results (a path, a table) and nothing else, to the process's end:
    // objects let go late (a render context's farewell) still print.
    setPrintsToStandardError(true);
    // A file-size limit (a full disk's stand-in) is a failed write to report, not a crash.
    std::signal(SIGXFSZ, SIG_IGN);
    // argv[0] is dropped, so arguments[0] is the subcommand's name.
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (opensApplicationWindow(arguments))
        return runApplication(argc, argv);
    // Program-level help is checked before the table is searched, and it also accepts the bare
    // word help.
    if (arguments[0] == "--help" || arguments[0] == "-h" || arguments[0] == "help") {
        std::fputs(usage().c_str(), stdout);
        return 0;
    }
    for (auto& command : commands()) {
        if (command.name != arguments[0])
            continue;
        std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
        if (asksForHelp(rest)) {
            // Per-command help falls back to a text built from the synopsis and the summary when
            // the command supplies none.
            std::string text = command.help.empty() ? "Usage: tavik " + command.synopsis + "\n\n" + command.summary + "\n" : command.help;
            std::fputs(text.c_str(), stdout);
            return 0;
        }
        return command.run(rest);
    }
    // For an unknown name the usage goes to standard error along with the complaint, and status 2
    // marks a usage error.
    std::fprintf(stderr, "tavik: unknown command '%s'\n\n%s", arguments[0].c_str(), usage().c_str());
    return 2;
}

}
