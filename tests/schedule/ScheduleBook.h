/*
 * Bundles everything one TORZA_Book needs into a single value: a temporary data directory, local
 * file operations, a clock fixed on the given day, scripted prompts, currencies, a clipboard and
 * the extension registry. The constructor registers the schedule extensions before the first
 * Reopen, so the book opens with them in place. Reopen builds a fresh book on the same directory
 * and throws unless it opens.
 */
#pragma once
// A test book made the way the program makes books: with the holiday
// calendar and the automatic entries registered.

#include "core/OrzaBook/BookExtensions.h"
#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCopyBuffer.h"
#include "core/OrzaCurrency.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "schedule/AutoFillEngine.h"
#include "support/ScriptedPrompts.h"
#include "support/TestSupport.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace orza::test {

struct ScheduleBook {
    explicit ScheduleBook(double today, std::string bookName = "テスト") : clock(today), name(std::move(bookName))
    {
        RegisterSchedule(extensions);
        Reopen();
    }

    void Reopen()
    {
        // The previous book is destroyed before a new one opens the same data path.
        book.reset();
        BookServices services{&files, &prompts, &clock, nullptr};
        services.extensions = &extensions;
        book = std::make_unique<TORZA_Book>(data.path(), name, currencies, &clipboard, services);
        if (book->Open() != TORZA_Book::OpenResult::Opened)
            throw std::runtime_error("the test book did not open");
        book->SetTrackChanges(true);
    }

    TempDir data;
    LocalFileOps files;
    FixedClock clock;
    ScriptedPrompts prompts;
    TORZA_Currencies currencies;
    // Declared after currencies, so the pointer it is built with refers to a member already
    // constructed.
    CopyBuffer clipboard{&currencies};
    BookExtensions extensions;
    std::string name;
    std::unique_ptr<TORZA_Book> book;
};

} // namespace orza::test
