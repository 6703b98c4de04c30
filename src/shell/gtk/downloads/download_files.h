#pragma once
// Where downloads are written: the user's download folder, a hidden folder
// inside it for the data of one download while it arrives, and the move of
// the finished file to its name without replacing anything already there.

#include <expected>
#include <string>

namespace vorn::shell::gtk {

// The desktop's download folder, or ~/Downloads when none is set; made when
// it does not exist.
std::expected<std::string, std::string> downloadFolder();

// A new hidden folder inside `folder`, readable by the user only.
std::expected<std::string, std::string> makePartFolder(const std::string& folder);

// Removes a folder made by makePartFolder and every file in it.
void removePartFolder(const std::string& partFolder);

// Moves `file` into `folder` as `name`, or as the first of "name (1)",
// "name (2)", ... that is free; an existing file is never replaced. Gives the
// path it now has.
std::expected<std::string, std::string> moveIntoPlace(const std::string& file,
                                                      const std::string& folder,
                                                      const std::string& name);

}  // namespace vorn::shell::gtk
