// The accounts page: balances at the bounds of the displayed period, the
// grid's rows and totals, the list buttons and the account commands with
// their refusals.

#include "ledger/AccountsPage.h"

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCurrency.h"
#include "ledger/LedgerCells.h"
#include "support/TestBook.h"

#include <gtest/gtest.h>

namespace orza {
namespace {

// Day count of a date in 2024.
double D(int month, int day)
{
    return MonthDayCount(2024, month, day);
}

// Inheriting TestBook gives the tests direct use of book, prompts, AddEntry and the other fixture
// members.
class AccountsPageTest : public ::testing::Test, protected test::TestBook {
protected:
    // Today is 15 March 2024.
    AccountsPageTest() : TestBook(D(3, 15)) {}

    void SetUp() override
    {
        // The book starts with the cash account at position 0, so the bank goes to position 1.
        // Every test relies on cash coming first.
        m_bank = &book->Accounts().AddNew("銀行", book->DefaultCurrency());
        book->SetCurrentMonth({2024, 3});
    }

    // Whole units are scaled to amounts and formatted in the default currency, as the grid shows
    // them.
    std::string Yen(Amount units) const
    {
        return FormatLedgerMoney(units * kAmountScale, book->DefaultCurrency(), book->DefaultCurrency());
    }

    TORZA_Account* m_bank = nullptr;
};

TEST_F(AccountsPageTest, BalancesAtTheBoundsOfAClosingDayPeriod)
{
    // March runs from the 10th to 9 April; today is the 15th.
    book->Options().CloseDay = 10;
    // Entries without an account go to cash and lower its balance. The entry on the 5th falls
    // before the period, the one on the 12th inside it, and the one on the 20th after today.
    AddEntry(D(3, 5), "", "", 100 * kAmountScale);
    AddEntry(D(3, 12), "", "", 200 * kAmountScale);
    AddEntry(D(3, 20), "", "", 400 * kAmountScale);
    // Passing m_bank puts this entry on the bank account.
    AddEntry(D(3, 12), "", "", 1000 * kAmountScale, -1, m_bank);

    const auto [start, end] = BalancePeriod(*book, {2024, 3});
    EXPECT_EQ(start, D(3, 10));
    EXPECT_EQ(end, D(3, 15)) << "without future entries the period stops today";
    std::vector<AccountBalance> balances = AccountBalances(*book, start, end);
    // Start is -100, from the 5th alone. End is -300, because the 20th lies after today and is
    // left out.
    EXPECT_EQ(balances[0].start, -100 * kAmountScale);
    EXPECT_EQ(balances[0].end, -300 * kAmountScale);
    EXPECT_EQ(balances[1].start, 0);
    EXPECT_EQ(balances[1].end, -1000 * kAmountScale);

    book->Options().BalanceIncludeFuture = true;
    // With future entries included the period runs to the 9th of April, so the 20th counts: -100 -
    // 200 - 400 = -700.
    EXPECT_EQ(BalancePeriod(*book, {2024, 3}).second, D(4, 9));
    balances = AccountBalances(*book, D(3, 10), D(4, 9));
    EXPECT_EQ(balances[0].end, -700 * kAmountScale);

    // The calendar month starts before the entry of the 5th.
    book->Options().BalanceAbsMonth = true;
    EXPECT_EQ(BalancePeriod(*book, {2024, 3}), std::make_pair(D(3, 1), D(3, 31)));
    EXPECT_EQ(AccountBalances(*book, D(3, 1), D(3, 31))[0].start, 0);

    // A month wholly after today shows today's balances at both ends.
    book->Options().BalanceIncludeFuture = false;
    EXPECT_EQ(BalancePeriod(*book, {2024, 6}), std::make_pair(D(3, 15), D(3, 15)));
}

TEST_F(AccountsPageTest, DisabledAccountsKeepTheirRowButLeaveTheTotal)
{
    AddEntry(D(3, 2), "", "", 100 * kAmountScale);
    AddEntry(D(3, 3), "", "", 1000 * kAmountScale, -1, m_bank);
    // A dollar account adds a third row and a second currency total, which makes five rows.
    book->Accounts().AddNew("ドル口座", book->Currencies().FindByCode("USD"));
    m_bank->SetEnabled(false);

    const std::vector<BalanceGridRow> rows = BuildBalanceGrid(*book);
    ASSERT_EQ(rows.size(), 5u) << "three accounts, totals for JPY and USD";
    // Column 0 numbers the rows from 1.
    EXPECT_EQ(rows[1].cells[0], "2.");
    EXPECT_EQ(rows[1].cells[1], "銀行");
    EXPECT_EQ(rows[1].cells[3], Yen(-1000));
    // Only the disabled account carries the mark in column 6.
    EXPECT_EQ(rows[1].cells[6], kDisabledMark);
    EXPECT_EQ(rows[0].cells[6], "");
    EXPECT_EQ(rows[0].cells[4], "JPY (日本円 - 日本) ");
    EXPECT_EQ(rows[0].cells[5], kStatementCheckOn);

    // The JPY total is -100, cash alone, because the disabled bank's -1,000 is left out. It is
    // drawn in green.
    EXPECT_TRUE(rows[3].total);
    EXPECT_NE(rows[3].cells[1].find("合計(JPY):"), std::string::npos);
    EXPECT_NE(rows[4].cells[1].find("合計(USD):"), std::string::npos);
    EXPECT_EQ(rows[3].cells[3], "<font color=\"#008000\">" + Yen(-100) + "</font>");
}

TEST_F(AccountsPageTest, ButtonsNeverMoveTheCashAccount)
{
    book->Accounts().AddNew("財布", book->DefaultCurrency());
    // Position -1 stands for no selection.
    struct Case {
        int position;
        bool up, down, toggle, any;
    };
    // Cash, bank, purse.
    for (const Case& c : {Case{-1, false, false, false, false}, Case{0, false, false, false, true},
                          Case{1, false, true, true, true}, Case{2, true, false, true, true}}) {
        // For cash, remove and rename are enabled although Remove(0) refuses later in this file,
        // while up, down and toggle stay off.
        const AccountButtons state = AccountButtonState(*book, c.position);
        EXPECT_EQ(state.up, c.up) << c.position;
        EXPECT_EQ(state.down, c.down) << c.position;
        EXPECT_EQ(state.toggle, c.toggle) << c.position;
        EXPECT_EQ(state.remove, c.any) << c.position;
        EXPECT_EQ(state.rename, c.any) << c.position;
    }
    m_bank->SetEnabled(false);
    // The caption follows the enabled state of the selected account.
    EXPECT_STREQ(AccountButtonState(*book, 1).toggleCaption, "復活");
    EXPECT_STREQ(AccountButtonState(*book, 2).toggleCaption, "無効化");
}

TEST_F(AccountsPageTest, DeletionIsRefusedForCashAndForAccountsInUse)
{
    AccountCommands commands(*book, &prompts);
    // Removing cash is refused with exactly one message.
    EXPECT_FALSE(commands.Remove(0));
    ASSERT_EQ(prompts.texts().size(), 1u);
    EXPECT_EQ(prompts.texts().back(), "現金は必須の口座なので削除できません");

    // An entry on the bank puts it in use, so its removal is refused.
    AddEntry(D(3, 3), "スーパー", "野菜", 500 * kAmountScale, -1, m_bank);
    EXPECT_FALSE(commands.Remove(1));
    ASSERT_EQ(prompts.texts().size(), 2u);
    EXPECT_TRUE(prompts.texts().back().ends_with("ので削除できません。")) << prompts.texts().back();
    EXPECT_EQ(book->Accounts().Count(), 2);

    TORZA_Account& unused = book->Accounts().AddNew("旧口座", book->DefaultCurrency());
    // The changed flag is cleared so the check after removal shows that the deletion marked the
    // book.
    book->SetChanged(false);
    // The queued answer goes to the next confirmation, and No keeps the account.
    prompts.AnswerDialog(Mr::No);
    EXPECT_FALSE(commands.Remove(2));
    EXPECT_EQ(book->Accounts().FindByName("旧口座"), &unused);
    prompts.AnswerDialog(Mr::Yes);
    EXPECT_TRUE(commands.Remove(2));
    EXPECT_EQ(prompts.texts().back(), "口座「旧口座」を削除しますか？");
    EXPECT_EQ(book->Accounts().FindByName("旧口座"), nullptr);
    EXPECT_TRUE(book->Changed());
}

TEST_F(AccountsPageTest, NamesMustBeUniqueAndNotEmpty)
{
    AccountCommands commands(*book, &prompts);
    // Surrounding spaces are trimmed before names are compared, so this matches the bank.
    EXPECT_FALSE(commands.Add("  銀行 "));
    EXPECT_EQ(prompts.texts().back(), kDuplicateAccountName);

    prompts.AnswerDialog(Mr::Yes);
    // A full-width space is trimmed too, and the name is stored as 財布.
    EXPECT_TRUE(commands.Add(" 財布　"));
    EXPECT_EQ(prompts.texts().back(), "口座「財布」を追加しますか？");
    ASSERT_EQ(book->Accounts().Count(), 3);
    EXPECT_EQ(book->Accounts()[2].Name(), "財布");
    EXPECT_EQ(book->Accounts()[2].AccountCurrency(), book->DefaultCurrency());

    struct Case {
        std::optional<std::string> answer;
        bool renamed;
        const char* message; // nullptr: none
    };
    // Cancel and the unchanged name rename nothing and add no message. An empty name and a
    // duplicate each add their own message. Only a new name renames.
    for (const Case& c : {Case{std::nullopt, false, nullptr}, Case{"銀行", false, nullptr},
                          Case{"", false, kEmptyAccountName}, Case{"財布", false, kDuplicateAccountName},
                          Case{"普通預金", true, nullptr}}) {
        prompts.clear();
        prompts.AnswerText(c.answer);
        EXPECT_EQ(commands.Rename(1), c.renamed) << c.answer.value_or("(cancel)");
        const std::vector<std::string> texts = prompts.texts();
        // The name prompt itself is the first text, so a refusal message makes two.
        EXPECT_EQ(texts.size(), c.message ? 2u : 1u) << c.answer.value_or("(cancel)");
        if (c.message) {
            EXPECT_EQ(texts.back(), c.message);
        }
    }
    EXPECT_EQ(m_bank->Name(), "普通預金");
}

TEST_F(AccountsPageTest, DisablingMovingAndTheStatementCheck)
{
    TORZA_Account& purse = book->Accounts().AddNew("財布", book->DefaultCurrency());
    AccountCommands commands(*book, &prompts);
    // Cash can never be disabled.
    EXPECT_FALSE(commands.ToggleEnabled(0));
    EXPECT_TRUE(commands.ToggleEnabled(1));
    EXPECT_FALSE(m_bank->Enabled());
    EXPECT_TRUE(prompts.texts().back().starts_with("「銀行」を無効にしました。\r今後はこの口座を"));
    EXPECT_TRUE(commands.ToggleEnabled(1));
    EXPECT_EQ(prompts.texts().back(), "「銀行」を復活させました。");

    EXPECT_FALSE(commands.Move(1, true)) << "nothing goes above the cash account";
    // Moving the purse up swaps it with the bank.
    EXPECT_TRUE(commands.Move(2, true));
    EXPECT_EQ(&book->Accounts()[1], &purse);
    EXPECT_EQ(&book->Accounts()[2], m_bank);

    EXPECT_TRUE(commands.SetStatementCheck(2, kStatementCheckOff));
    EXPECT_FALSE(m_bank->ShowUnmatchWarning());
    // Only a known caption is accepted. An unknown one returns false and leaves the check off.
    EXPECT_FALSE(commands.SetStatementCheck(2, "何か"));
    EXPECT_FALSE(m_bank->ShowUnmatchWarning());
}

TEST_F(AccountsPageTest, CurrencyChangeBringsTheDefaultBackToTheCashAccounts)
{
    const TORZA_Currency* yen = book->DefaultCurrency();
    const TORZA_Currency* dollar = book->Currencies().FindByCode("USD");
    AccountCommands commands(*book, &prompts);
    const std::vector<std::string> list = book->Currencies().DisplayList(true, true);
    // Picks the dollar's entry in the display list by its index.
    const std::string usdItem = list[static_cast<std::size_t>(book->Currencies().IndexOf(dollar))];

    EXPECT_TRUE(commands.SetCurrency(1, usdItem));
    EXPECT_EQ(m_bank->AccountCurrency(), dollar);
    // The default stays yen because cash still uses yen.
    EXPECT_EQ(book->DefaultCurrency(), yen) << "cash still uses the yen";

    // A book whose default had become the dollar returns to the yen when its
    // only dollar account changes back.
    book->SetDefaultCurrency(dollar);
    EXPECT_TRUE(commands.SetCurrency(1, "JPY (日本円 - 日本)"));
    EXPECT_EQ(book->DefaultCurrency(), yen);
    // An item that is in no currency list is refused.
    EXPECT_FALSE(commands.SetCurrency(1, "XX"));
}

TEST_F(AccountsPageTest, PageMonthButtonsStayNearTheEnteredMonths)
{
    // Entries are recorded for February and March 2024.
    book->SetRecordedRange({2024, 2}, {2024, 3});
    EXPECT_TRUE(AccountsPageCanShow(*book, {2024, 2}));
    EXPECT_FALSE(AccountsPageCanShow(*book, {2023, 12}));
    EXPECT_TRUE(AccountsPageCanShow(*book, {2024, 3}));
    // The page shows only the recorded months, so both December 2023 and April are refused.
    EXPECT_FALSE(AccountsPageCanShow(*book, {2024, 4}));
    // Closing on the 25th of the month before, April's period starts in March.
    book->Options().CloseDay = 25;
    book->Options().CloseWhen = 1;
    EXPECT_TRUE(AccountsPageCanShow(*book, {2024, 4}));
}

} // namespace
} // namespace orza
