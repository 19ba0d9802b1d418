#pragma once
// The system clipboard, as far as the model needs it: putting plain text on
// it. Windows get the Qt implementation; tests and the command line a
// MemoryClipboard.

#include <string>

namespace orza {

class Clipboard {
public:
    virtual ~Clipboard() = default;

    // Replaces the clipboard's content with the UTF-8 text.
    virtual void SetText(const std::string& text) = 0;
};

// Keeps the last text set, for tests and for runs without a display.
class MemoryClipboard final : public Clipboard {
public:
    void SetText(const std::string& text) override { m_text = text; }
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

} // namespace orza
