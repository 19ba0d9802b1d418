#pragma once
// A book opened as the program opens one: with its card rules and automatic
// entries, changes tracked, today's date set and no automatic save.

#include "core/OrzaBook/BookExtensions.h"
#include "core/OrzaBook/OrzaBook.h"
#include "credit/CardSettlements.h"
#include "platform/Clock.h"
#include "schedule/AutoFillEngine.h"

#include <filesystem>
#include <memory>
#include <stdexcept>

namespace orza::test {

// extensions gets the automatic entries registered; it and everything else
// passed must outlive the book.
inline std::unique_ptr<TORZA_Book> OpenProgramBook(const std::filesystem::path& folder, TORZA_Currencies& currencies,
                                                   CopyBuffer& clipboard, FileOps& files, Prompts& prompts,
                                                   const Clock& clock, BookExtensions& extensions)
{
    RegisterSchedule(extensions);
    BookServices services{&files, &prompts, &clock, nullptr};
    services.cards = &TheCardRules();
    services.extensions = &extensions;
    auto book = std::make_unique<TORZA_Book>(folder, "テスト", currencies, &clipboard, services);
    if (book->Open() != TORZA_Book::OpenResult::Opened)
        throw std::runtime_error("the test book did not open");
    book->SetTrackChanges(true);
    book->SetToday(clock.Now());
    book->Options().AutoSave = false;
    return book;
}

} // namespace orza::test
