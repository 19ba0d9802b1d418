#pragma once
// The start of orza: after the mode is known, decide whether this copy may
// run, then create the one window of the mode and run until it closes.

#include "books/StartMode.h"
#include "core/OrzaBook/OrzaBook.h"

#include <functional>

namespace orza {

class BookExtensions;
class Clock;
class FileOps;
class Instance;
class Prompts;
class Trash;

// The help viewer's life: connected once this copy is sure to run, closed
// with every window it opened when the mode ends.
struct HelpHook {
    std::function<void()> connect;
    std::function<void()> closeAll;
};

inline constexpr std::string_view kModeNotAvailableMessage = "この機能はまだ使えません。";

// The services every book of a normal run gets: the card rules, the
// extensions (the schedule's, registered by the caller) and month files
// read ahead on worker threads. files must allow reads from several threads
// at once, as LocalFileOps does: it keeps no state between calls.
BookServices ProgramBookServices(FileOps& files, Prompts& prompts, const Clock& clock, Trash* trash,
                                 const BookExtensions& extensions);

// A QApplication must exist. Returns the process exit code.
int RunStart(StartMode mode, Instance& instance, Prompts& prompts, const HelpHook& help);

} // namespace orza
