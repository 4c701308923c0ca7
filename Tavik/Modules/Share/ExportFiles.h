#pragma once

#include <optional>
#include <string>

namespace tavik {

// A fresh hidden name in `destination`'s folder for a movie being written; it carries this
// process's id, so that a later run can tell a dead run's leftovers from a live one's.
std::string temporaryExportPath(const std::string& destination);

// Removes the temporary movies of exports whose process has ended from `folder`; returns how many.
int removeStaleExportFiles(const std::string& folder);

// Puts the complete file at `temporary` in place of `destination` in one step; the reason when it
// cannot (the temporary file is then removed and the destination left as it was).
std::optional<std::string> replaceWithCompleteFile(const std::string& temporary, const std::string& destination);

}
