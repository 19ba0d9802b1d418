/*
 * Provides the shared fixture for the credit tests. CardBook owns the temporary folder, file
 * access, fixed clock, scripted prompts, currencies and clipboard, and Reopen builds the book on
 * top of them. Because book is declared after those members, it is built after them and destroyed
 * before them. Buy makes purchases through the book's own edit path, and Payments and Kind read
 * back what that produced for one month.
 */
#pragma once
// A book with the card rules for the card tests: opened in a temporary
// folder with a fixed clock and scripted prompts, a bank account and one
// card settling from it (closing day 15, paid the next month on the 10th).

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCopyBuffer.h"
#include "core/OrzaCurrency.h"
#include "core/UOrzaMonth.h"
#include "credit/CardSettlements.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "support/ScriptedPrompts.h"
#include "support/TestSupport.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace orza::test {

// Dates are day counts held as doubles, so tests compare them with ==.
inline double D(int year, int month, int day)
{
    return MonthDayCount(year, month, day);
}

// Amounts are fixed point: whole yen times kAmountScale.
inline Amount Yen(Amount units)
{
    return units * kAmountScale;
}

struct CardBook {
    explicit CardBook(double today = D(2024, 1, 1)) : clock(today) { Reopen(); }

    // A new book is opened on the same folder path each time; the bank account and card are looked
    // up by name first and added only when missing, so calling Reopen again never creates
    // duplicates.
    void Reopen()
    {
        // The old book is destroyed before the new one opens the same folder.
        book.reset();
        BookServices services{&files, &prompts, &clock, nullptr};
        services.cards = &TheCardRules();
        book = std::make_unique<TORZA_Book>(data.path(), "カードのテスト", currencies, &clipboard, services);
        // Throwing is the only way to fail from inside the constructor; gtest reports the uncaught
        // exception as a test failure.
        if (book->Open() != TORZA_Book::OpenResult::Opened)
            throw std::runtime_error("the test book did not open");
        book->SetTrackChanges(true);
        // The book's notion of today comes from the fixed clock, not from the system.
        book->SetToday(clock.Now());
        bank = book->Accounts().FindByName("銀行");
        if (!bank)
            bank = &book->Accounts().AddNew("銀行", book->DefaultCurrency());
        card = book->CreditCards().FindByName("カードA");
        if (!card) {
            card = &book->CreditCards().AddNew("カードA", bank);
            // The card closes on the 15th and is paid one month later on the 10th; a shift
            // direction of 0 leaves a payment day unmoved even when it falls on a day off.
            card->SetCloseDay(15);
            card->SetTransactionMonth(1);
            card->SetTransactionDay(10);
            card->SetShiftDirection(0);
        }
    }

    // A purchase made the way the ledger makes one.
    TORZA_Item* Buy(double date, Amount yen, const std::string& content = "買い物", TORZA_CreditCard* with = nullptr,
                    const std::string& shop = "店")
    {
        TORZA_ItemEditRec edit;
        edit.Date = date;
        edit.Shop = shop;
        edit.Content = content;
        edit.ExpenseAmount = Yen(yen);
        // Card defaults to the fixture's card, and the mask lists which fields of the edit record
        // apply.
        edit.Card = with ? with : card;
        return book->ApplyEdit(nullptr, nullptr, false, edit,
                               kEditAmounts | kEditPayment | kEditDate | kEditShop | kEditContent);
    }

    // The lump-sum payments of the card in a month.
    std::vector<TORZA_Item*> Payments(int year, int month, const TORZA_CreditCard* of = nullptr)
    {
        std::vector<TORZA_Item*> found;
        TORZA_Month* m = book->GetMonth({year, month}, false, true);
        // A null month means nothing has been recorded there, so the result is empty.
        if (!m)
            return found;
        for (TORZA_Item* entry : m->Items()) {
            // Only lump-sum payments of the given card count, or of the fixture's card when none
            // is given.
            if (entry->CreditRole() == CreditKind::LumpSumPayment && entry->SettleCard() == (of ? of : card))
                found.push_back(entry);
        }
        return found;
    }

    std::vector<TORZA_Item*> Kind(int year, int month, CreditKind kind)
    {
        std::vector<TORZA_Item*> found;
        TORZA_Month* m = book->GetMonth({year, month}, false, true);
        if (!m)
            return found;
        for (TORZA_Item* entry : m->Items()) {
            // Group headers are skipped, so only real entries of that role are returned.
            if (entry->CreditRole() == kind && !entry->IsGroupHeader())
                found.push_back(entry);
        }
        return found;
    }

    TempDir data;
    LocalFileOps files;
    FixedClock clock;
    ScriptedPrompts prompts;
    TORZA_Currencies currencies;
    CopyBuffer clipboard{&currencies};
    std::unique_ptr<TORZA_Book> book;
    TORZA_Account* bank = nullptr;
    TORZA_CreditCard* card = nullptr;
};

} // namespace orza::test
