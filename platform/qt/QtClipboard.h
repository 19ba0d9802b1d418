#pragma once

#include "platform/Clipboard.h"

namespace orza {

// The application's clipboard (QGuiApplication::clipboard()).
class QtClipboard final : public Clipboard {
public:
    void SetText(const std::string& text) override;
};

} // namespace orza
