/*
 * Builds a FileError whose message reads, for example, "cannot read /a/b: No such file or
 * directory", with the system's own text for the code.
 */
#include "Foundation/FileError.h"

#include <system_error>

FileError FileError::make(int code, std::string_view action, std::string_view path)
{
    std::string message = "cannot ";
    message += action;
    message += ' ';
    message += path;
    message += ": ";
    message += std::generic_category().message(code);
    return {code, std::move(message)};
}
