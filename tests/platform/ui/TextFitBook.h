/*
 * Builds the book the text-fit tests open their windows on. The constructor opens a program book
 * in a temporary directory, using the fixture's own file access, fixed clock, scripted prompts,
 * currencies, clipboard and extensions. It then adds the accounts, card, classification, entries
 * and rent template, and leaves the book marked unchanged. Members are destroyed in reverse order,
 * so `book` goes before the services it was opened with.
 */
#pragma once
// The book the text-fit tests open their windows on: a few entries of March
// 2024 with the long names and the eight-digit balance that first show a
// cut, a second account, a card settling from a bank and an automatic entry.

#include "core/OrzaAccount.h"
#include "core/OrzaAutoFill.h"
#include "core/OrzaBook/BookExtensions.h"
#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaClassification.h"
#include "core/OrzaCopyBuffer.h"
#include "core/OrzaCreditCard.h"
#include "core/OrzaCurrency.h"
#include "core/UOrzaMonth.h"
#include "credit/CardSettlements.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "schedule/AutoFillEngine.h"
#include "support/ProgramBook.h"
#include "support/WriteEntry.h"
#include "support/ScriptedPrompts.h"
#include "support/TestSupport.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace orza::test {

inline double Day(int year, int month, int day)
{
    return MonthDayCount(year, month, day);
}

struct TextFitBook {
    // The clock is fixed at 15 March 2024; every other member is default-built before the body
    // runs.
    TextFitBook() : clock(Day(2024, 3, 15))
    {
        book = test::OpenProgramBook(data.path(), currencies, clipboard, files, prompts, clock, extensions);

        bank = &book->Accounts().AddNew("銀行", book->DefaultCurrency());
        money = &book->Accounts().AddNew("電子マネー", book->DefaultCurrency());
        card = &book->CreditCards().AddNew("カードA", bank);
        card->SetCloseDay(15);
        card->SetTransactionMonth(1);
        card->SetTransactionDay(10);
        card->SetShiftDirection(0);

        TORZA_Classifications& classifications = book->Classifications();
        // The free id is taken before creating the classification so the entries below can name
        // it.
        const int medicine = classifications.FirstFreeId();
        classifications.CreateAt("医薬品・衛生用品", medicine, PlaceMode::LastChild, nullptr);
        classifications.RecomputeLevels();

        salary = Write(Day(2024, 3, 1), "ドラッグストア", "給与", 16519248, 0, money);
        Write(Day(2024, 3, 2), "ドラッグストア", "日用品", 0, 1980, book->Accounts().First(), nullptr,
            medicine);
        Write(Day(2024, 3, 2), "ドラッグストア", "洗剤", 0, 498, book->Accounts().First(), nullptr, medicine);
        // No account is given, so this purchase is charged to the card, which settles from the
        // bank.
        purchase = Write(Day(2024, 3, 5), "家電量販店", "掃除機", 0, 12800, nullptr, card);

        TORZA_AutoFill& rent = book->AutoFills().NewTemplate();
        rent.SetShop("大家");
        rent.SetComment("家賃");
        rent.SetExpense(80000 * kAmountScale);
        rent.SetAccount(bank);
        rent.SetFromDate(Day(2024, 1, 1));
        // The template repeats on day 25, starting from January 2024.
        rent.Rule().SetTargetDay(25);

        book->SetRecordedRange({2024, 3}, {2024, 3});
        book->SetCurrentMonth({2024, 3});
        book->SetChanged(false);
    }

    // The book is implied; the classification id defaults to -1 and the card to none, both passed
    // on unchanged.
    TORZA_Item* Write(double date, const std::string& shop, const std::string& content, Amount income,
        Amount expense, TORZA_Account* account, TORZA_CreditCard* with = nullptr, int classificationId = -1)
    {
        return test::WriteEntry(*book, date, shop, content, income, expense, account, with, classificationId);
    }

    TempDir data;
    LocalFileOps files;
    FixedClock clock;
    ScriptedPrompts prompts;
    TORZA_Currencies currencies;
    // `currencies` is declared above, so it is already built when its address is taken here.
    CopyBuffer clipboard {&currencies};
    BookExtensions extensions;
    std::unique_ptr<TORZA_Book> book;
    // These point into `*book` and are valid only while it lives.
    TORZA_Account* bank = nullptr;
    TORZA_Account* money = nullptr;
    TORZA_CreditCard* card = nullptr;
    TORZA_Item* salary = nullptr;
    TORZA_Item* purchase = nullptr;
};

} // namespace orza::test
