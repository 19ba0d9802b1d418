#include "CardBook.h"

#include "base/DayCount.h"
#include "credit/CardDates.h"

#include <gtest/gtest.h>

namespace orza::test {
namespace {

struct PaymentCase {
    int closeDay, payMonth, payDay, shift;
    double purchase;
    int shiftMonths;
    double paid;
};

TEST(CardDatesTest, PaymentDayFollowsClosingDayPaymentMonthAndDaysOff)
{
    const PaymentCase cases[] = {
        {15, 1, 10, 0, D(2024, 3, 15), 0, D(2024, 4, 10)}, // on the closing day: this cycle
        {15, 1, 10, 0, D(2024, 3, 16), 0, D(2024, 5, 10)}, // the day after: the next
        {0, 2, 4, 0, D(2024, 3, 31), 0, D(2024, 5, 4)},    // month end closes the cycle
        {0, 2, 4, 0, D(2024, 6, 1), 0, D(2024, 8, 4)},     // a Sunday kept without shift
        {0, 2, 4, 1, D(2024, 6, 1), 0, D(2024, 8, 5)},     // moved to the Monday after
        {0, 2, 4, -1, D(2024, 6, 30), 0, D(2024, 8, 2)},   // or to the Friday before
        {0, 1, 31, 0, D(2024, 1, 10), 0, D(2024, 2, 29)},  // clamped to February
        {0, 1, 31, 0, D(2023, 1, 10), 0, D(2023, 2, 28)},
        {0, 1, 0, 0, D(2024, 3, 5), 0, D(2024, 4, 30)},    // 0 pays at the month end
        {30, 1, 10, 0, D(2024, 2, 29), 0, D(2024, 3, 10)}, // closing day past February's end
        {15, 2, 10, 0, D(2024, 11, 20), 0, D(2025, 2, 10)}, // across the year
        {15, 1, 10, 0, D(2024, 3, 10), 1, D(2024, 5, 10)},  // postponed a month
        {0, 0, 25, 0, D(2024, 3, 5), 0, D(2024, 3, 25)},    // paid the same month
    };
    CardBook f;
    for (const PaymentCase& c : cases) {
        f.card->SetCloseDay(c.closeDay);
        f.card->SetTransactionMonth(c.payMonth);
        f.card->SetTransactionDay(c.payDay);
        f.card->SetShiftDirection(c.shift);
        EXPECT_EQ(CardPaymentDay(*f.book, *f.card, c.purchase, c.shiftMonths), c.paid)
            << "close " << c.closeDay << " month " << c.payMonth << " day " << c.payDay << " shift " << c.shift
            << " purchase " << FormatDate(c.purchase);
    }
}

TEST(CardDatesTest, CycleRunsFromTheDayAfterOneClosingDayToTheNext)
{
    struct Case {
        int closeDay;
        double day, start, close;
    } const cases[] = {
        {15, D(2024, 3, 15), D(2024, 2, 16), D(2024, 3, 15)},
        {15, D(2024, 3, 16), D(2024, 3, 16), D(2024, 4, 15)},
        {0, D(2024, 2, 10), D(2024, 2, 1), D(2024, 2, 29)},
        {30, D(2024, 3, 1), D(2024, 3, 1), D(2024, 3, 30)},
        {30, D(2024, 2, 29), D(2024, 1, 31), D(2024, 2, 29)},
        {31, D(2024, 1, 1), D(2024, 1, 1), D(2024, 1, 31)},
    };
    CardBook f;
    for (const Case& c : cases) {
        f.card->SetCloseDay(c.closeDay);
        EXPECT_EQ(CardCycleStart(*f.card, c.day), c.start) << c.closeDay << " " << FormatDate(c.day);
        EXPECT_EQ(CardCycleClose(*f.card, c.day), c.close) << c.closeDay << " " << FormatDate(c.day);
    }
}

TEST(CardDatesTest, JapaneseDateTexts)
{
    EXPECT_EQ(JapaneseDate(D(2024, 3, 5), false, true), "2024年3月5日(火)");
    EXPECT_EQ(JapaneseDate(D(2024, 3, 5), true, false), "2024/3/5");
    EXPECT_EQ(FormatDate(D(2024, 3, 5)), "2024/03/05");
}

} // namespace
} // namespace orza::test
