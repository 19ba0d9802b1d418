#pragma once
// Context help: windows, buttons and messages name a help context number;
// opening it shows the page for that context.

#include <vector>

namespace orza {

class Help {
public:
    virtual ~Help() = default;
    virtual void Open(int context) = 0;
    // Closes every help window; called when the program ends.
    virtual void CloseAll() = 0;
};

// For tests: remembers the contexts asked for.
class RecordingHelp final : public Help {
public:
    void Open(int context) override { m_opened.push_back(context); }
    void CloseAll() override { ++m_closeAllCalls; }

    const std::vector<int>& opened() const { return m_opened; }
    int closeAllCalls() const { return m_closeAllCalls; }

private:
    std::vector<int> m_opened;
    int m_closeAllCalls = 0;
};

} // namespace orza
