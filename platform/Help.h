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

} // namespace orza
