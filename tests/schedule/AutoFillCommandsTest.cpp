// The template commands: a retroactive change rewrites the past entries with
// the new amount, a change for the future keeps them, amounts that do not
// fit are refused, and deleting keeps the past entries on "No".

#include "schedule/AutoFillCommands.h"

#include "ScheduleBook.h"
#include "core/UOrzaMonth.h"

#include <gtest/gtest.h>

namespace orza {
namespace {

// One yen in Amount units. TemplateAmount("1234.5") == 12345000 below matches this scale of 10000
// per yen.
constexpr Amount kYen = 10000;

class AutoFillCommandsTest : public ::testing::Test {
protected:
    // Today is 2024-03-20. The rent template runs from 2024-01-01 on the 10th, and preparing
    // January and then April writes four entries, one each for January to April.
    AutoFillCommandsTest() : m_data(MonthDayCount(2024, 3, 20))
    {
        TORZA_Book& book = *m_data.book;
        m_rent = &book.AutoFills().NewTemplate();
        m_rent->SetComment("家賃");
        m_rent->SetExpense(80000 * kYen);
        m_rent->SetAccount(book.Accounts().First());
        m_rent->SetFromDate(MonthDayCount(2024, 1, 1));
        m_rent->Rule().SetTargetDay(10);
        book.PrepareMonth({2024, 1}, true);
        book.PrepareMonth({2024, 4}, true);
    }

    // Collects expense amounts from January to April in month order, so positions in the result
    // line up with months.
    std::vector<Amount> Amounts()
    {
        std::vector<Amount> amounts;
        for (int month = 1; month <= 4; ++month) {
            for (const TORZA_Item* entry : m_data.book->GetMonth({2024, month})->Items())
                amounts.push_back(entry->ExpenseAmount());
        }
        return amounts;
    }

    // An editor that only changes the amount.
    static AutoFillEditor Typing(std::string amount)
    {
        // The editor copies the values it is given, replaces only the amount text, and returns a
        // filled optional, which the command treats as an accepted edit.
        return [amount](const AutoFillEditorValues& values, const std::string&) {
            AutoFillEditorValues changed = values;
            changed.amountText = amount;
            return std::optional(changed);
        };
    }

    test::ScheduleBook m_data;
    TORZA_AutoFill* m_rent = nullptr;
};

TEST_F(AutoFillCommandsTest, RetroactiveChangeRewritesThePastWithTheNewAmount)
{
    ASSERT_EQ(Amounts().size(), 4u);
    // The two answers are used in order: the first picks going back to the start, the second
    // confirms the change.
    m_data.prompts.AnswerDialog(Mr::Yes); // back to the start
    m_data.prompts.AnswerDialog(Mr::Yes); // change
    EXPECT_TRUE(ChangeTemplate(*m_data.book, &m_data.prompts, *m_rent, Typing("85000")));
    EXPECT_EQ(m_rent->FromDate(), MonthDayCount(2024, 1, 1));
    EXPECT_EQ(Amounts(), (std::vector<Amount>(4, 85000 * kYen)));
}

TEST_F(AutoFillCommandsTest, FutureOnlyChangeKeepsThePast)
{
    m_data.prompts.AnswerDialog(Mr::No);
    m_data.prompts.AnswerDialog(Mr::Yes);
    EXPECT_TRUE(ChangeTemplate(*m_data.book, &m_data.prompts, *m_rent, Typing("90000")));
    // Changing for the future only moves the from-date to today, 2024-03-20. March 10 is before
    // today, so only April takes 90,000.
    EXPECT_EQ(m_rent->FromDate(), MonthDayCount(2024, 3, 20));
    EXPECT_EQ(Amounts(), (std::vector<Amount>{80000 * kYen, 80000 * kYen, 80000 * kYen, 90000 * kYen}));
}

TEST_F(AutoFillCommandsTest, AmountsThatDoNotFitAreRefused)
{
    m_data.prompts.AnswerDialog(Mr::Yes);
    // A 17-digit amount does not fit, so the command reports kAutoFillAmountError and leaves both
    // the template and its entries as they were.
    EXPECT_FALSE(ChangeTemplate(*m_data.book, &m_data.prompts, *m_rent, Typing("99999999999999999")));
    EXPECT_EQ(m_data.prompts.asked().back().text, kAutoFillAmountError);
    EXPECT_EQ(m_rent->Expense(), 80000 * kYen);
    EXPECT_EQ(Amounts().size(), 4u);
    // Exponent notation is refused, while "1234.5" scales to 1234.5 * 10000 = 12345000.
    EXPECT_FALSE(TemplateAmount("1e3"));
    EXPECT_EQ(TemplateAmount("1234.5"), 12345000);
}

TEST_F(AutoFillCommandsTest, DeletingWithNoKeepsEntriesBeforeToday)
{
    // Yes confirms the delete. No keeps the entries before today, so only the April 10 entry,
    // which falls after 2024-03-20, goes.
    m_data.prompts.AnswerDialog(Mr::Yes);
    m_data.prompts.AnswerDialog(Mr::No);
    EXPECT_TRUE(DeleteTemplate(*m_data.book, &m_data.prompts, *m_rent));
    EXPECT_TRUE(m_data.book->AutoFills().Empty());
    EXPECT_EQ(Amounts().size(), 3u); // January to March stay; April goes
}

} // namespace
} // namespace orza
