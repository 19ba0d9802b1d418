#pragma once

#include "platform/Trash.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace orza {

// For tests: records what was thrown away and removes it from its folder, as
// the real wastebasket would; can be told to refuse.
class FakeTrash final : public Trash {
public:
    bool MoveToTrash(const std::filesystem::path& path) override
    {
        if (m_refuse)
            return false;
        std::error_code ec;
        if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec)))
            return false;
        std::filesystem::remove_all(path, ec);
        if (ec)
            return false;
        m_trashed.push_back(path.string());
        return true;
    }

    void Refuse(bool refuse) { m_refuse = refuse; }
    const std::vector<std::string>& trashed() const { return m_trashed; }

private:
    bool m_refuse = false;
    std::vector<std::string> m_trashed;
};

} // namespace orza
