/*
 * Parses the command line in one pass, sorting arguments into valued options, flags and operands.
 * Also provides a strict number parser and error reporters that print to standard error and return
 * an exit status.
 */
#include "Tavik/CommandLine/Arguments.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace tavik {

std::optional<std::string> ParsedArguments::value(const std::string& option) const
{
    auto found = values.find(option);
    return found == values.end() ? std::nullopt : std::optional(found->second);
}

std::optional<std::string> parseArguments(const std::vector<std::string>& arguments,
    const std::set<std::string>& valued, const std::set<std::string>& flags, ParsedArguments& parsed)
{
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Anything after "--", a lone "-", an empty string or a word not starting with '-' is an
        // operand, and operands keep their order.
        if (optionsEnded || argument == "-" || argument.empty() || argument[0] != '-') {
            parsed.operands.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            parsed.help = true;
        } else if (valued.contains(argument)) {
            if (i + 1 >= arguments.size())
                return argument + " needs a value";
            // A repeated valued option is an error rather than the last one winning.
            if (parsed.values.contains(argument))
                return argument + " given twice";
            // The value is taken verbatim even if it starts with '-', e.g. "--out -x" stores "-x".
            parsed.values[argument] = arguments[++i];
        } else if (flags.contains(argument)) {
            parsed.flags.insert(argument);
        } else {
            return "unknown option " + argument;
        }
    }
    return std::nullopt;
}

std::optional<double> parseNumber(const std::string& text)
{
    double value = 0;
    // from_chars rejects leading spaces and a leading '+', and the end check rejects trailing text
    // such as "1.5x"; the finite check rejects "inf" and "nan".
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

int reportFailure(const std::string& command, const std::string& message, int status)
{
    std::fprintf(stderr, "tavik %s: %s\n", command.c_str(), message.c_str());
    return status;
}

int reportUsage(const std::string& command, const std::string& problem, const std::string& synopsis)
{
    return reportFailure(command, problem + "\nusage: tavik " + synopsis, exitUsage);
}

}
