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

} // namespace orza
