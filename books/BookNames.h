#pragma once
// The rule for a book name. A book's name is also the name of its folder in
// the data folder, so every name that comes from outside (typed by the user,
// read from the registry list or from a backup archive) passes this check
// before it is joined to a path.

#include <string_view>

namespace orza {

// False for an empty name, "." and "..", and for names with a path separator,
// a character Windows forbids in file names (: * ? " < > |) or a control
// character, so that the name works as a folder on every file system the data
// folder may live on.
bool IsValidBookName(std::string_view name);

} // namespace orza
