#pragma once
// The desktop's wastebasket: thinned-out backups go there when the user asks
// for it, so that a wrong setting can still be undone by hand.

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace orza {

class Trash {
public:
    virtual ~Trash() = default;
    // True when the file is gone from its place and kept in the wastebasket.
    virtual bool MoveToTrash(const std::filesystem::path& path) = 0;
};

} // namespace orza
