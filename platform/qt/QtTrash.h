#pragma once
// The freedesktop wastebasket through Qt.

#include "platform/Trash.h"

namespace orza {

class QtTrash final : public Trash {
public:
    bool MoveToTrash(const std::filesystem::path& path) override;
};

} // namespace orza
