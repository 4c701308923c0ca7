#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tavik {

// Exit statuses shared by every subcommand.
constexpr int exitUsage = 2;
constexpr int exitFailure = 1;

struct ParsedArguments {
    std::map<std::string, std::string> values;
    std::set<std::string> flags;
    std::vector<std::string> operands;
    bool help { false };

    std::optional<std::string> value(const std::string& option) const;
    bool flag(const std::string& option) const { return flags.contains(option); }
};

// Options in `valued` take the next argument as their value, those in `flags` none; "--help" and
// "-h" ask for help; "--" ends the options; a lone "-" is an operand. The problem, for the usage
// line, when an argument does not fit.
std::optional<std::string> parseArguments(const std::vector<std::string>& arguments,
    const std::set<std::string>& valued, const std::set<std::string>& flags, ParsedArguments& parsed);

// A finite decimal number, the whole text; none for anything else.
std::optional<double> parseNumber(const std::string& text);

// "tavik NAME: MESSAGE" on standard error; returns `status`.
int reportFailure(const std::string& command, const std::string& message, int status);
// The same with the command's usage line after it, status exitUsage.
int reportUsage(const std::string& command, const std::string& problem, const std::string& synopsis);

}
