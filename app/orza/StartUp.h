#pragma once
// The start of orza: after the mode is known, decide whether this copy may
// run, then create the one window of the mode and run until it closes.

#include "books/StartMode.h"

#include <functional>

namespace orza {

class Instance;
class Prompts;

// The help viewer's life: connected once this copy is sure to run, closed
// with every window it opened when the mode ends.
struct HelpHook {
    std::function<void()> connect;
    std::function<void()> closeAll;
};

inline constexpr std::string_view kModeNotAvailableMessage = "この機能はまだ使えません。";

// A QApplication must exist. Returns the process exit code.
int RunStart(StartMode mode, Instance& instance, Prompts& prompts, const HelpHook& help);

} // namespace orza
