#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace tavik {

class VSScript;

// Why `path` cannot be read as an input file ("PATH: no such file", "PATH: is a folder",
// "PATH: not a regular file", "PATH: Permission denied", ...), or nothing when it can. Never blocks
// on a pipe.
std::optional<std::string> inputFileProblem(const std::string& path);

// The script in a regular file of at most VSScript::largestScriptFileBytes, or null with the reason in `error`:
// a missing file, a permission, a special file, the size, a parse error with its line and column,
// the nesting limit, or JSON that is no object.
std::shared_ptr<VSScript> readScriptFile(const std::string& path, std::string& error);

}
