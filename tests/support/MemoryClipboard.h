#pragma once

#include "platform/Clipboard.h"

#include <string>

namespace orza {

// Keeps the last text set, for tests and for runs without a display.
class MemoryClipboard final : public Clipboard {
public:
    void SetText(const std::string& text) override { m_text = text; }
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

} // namespace orza
