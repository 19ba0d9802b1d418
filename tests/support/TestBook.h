#pragma once
// A book of its own for a test: opened in a temporary data folder on the local
// disk, with a fixed clock, scripted prompts and changes tracked as in the
// program. Usable from GoogleTest and Qt Test programs alike.

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCopyBuffer.h"
#include "core/OrzaCurrency.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "support/ScriptedPrompts.h"
#include "support/TestSupport.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace orza::test {

struct TestBook {
    // Opens the book bookName with the clock on day today. Books that share a
    // copy buffer pass it (it must outlive them); the others get their own.
    explicit TestBook(double today, std::string bookName = "テスト", CopyBuffer* sharedClipboard = nullptr)
        : clock(today), m_name(std::move(bookName)), m_clipboard(sharedClipboard ? sharedClipboard : &clipboard)
    {
        Reopen();
    }

    // Opens the book again from its folder, as after closing it: only what
    // was saved is read back.
    void Reopen()
    {
        // A closing book takes its copies out of the clipboard.
        book.reset();
        book = std::make_unique<TORZA_Book>(data.path(), m_name, currencies, m_clipboard,
                                            BookServices{&files, &prompts, &clock, nullptr});
        if (book->Open() != TORZA_Book::OpenResult::Opened)
            throw std::runtime_error("the test book did not open");
        book->SetTrackChanges(true);
    }

    // Inserts an expense, paid from account or else the first (cash) account.
    TORZA_Item* AddEntry(double date, const std::string& shop, const std::string& content, Amount expense,
                         int classificationId = -1, TORZA_Account* account = nullptr)
    {
        auto item = std::make_unique<TORZA_Item>(&currencies);
        item->SetDate(date);
        item->SetShop(shop);
        item->SetContent(content);
        item->SetExpenseAmount(expense);
        item->SetClassificationId(classificationId);
        item->SetAccount(account ? account : book->Accounts().First());
        return book->Insert(nullptr, std::move(item));
    }

    TempDir data;
    LocalFileOps files;
    FixedClock clock;
    ScriptedPrompts prompts;
    TORZA_Currencies currencies;
    CopyBuffer clipboard{&currencies};
    // Declared after what it uses, so it goes first.
    std::unique_ptr<TORZA_Book> book;

    // The copy buffer the book uses: its own or the shared one.
    CopyBuffer* Clipboard() const { return m_clipboard; }
    const std::string& Name() const { return m_name; }

private:
    std::string m_name;
    CopyBuffer* m_clipboard;
};

} // namespace orza::test
