#pragma once

#include <source_location>
#include <string>

namespace quillhammer {

// Where a message comes from. As a defaulted last parameter it takes the caller's file and line.
struct SourceLocation {
    SourceLocation(std::source_location location = std::source_location::current())
        : file(location.file_name())
        , line(static_cast<int>(location.line()))
    {
    }
    SourceLocation(std::string file, int line)
        : file(std::move(file))
        , line(line)
    {
    }

    std::string file;
    int line = 0;
};

}
