#include "core/OrzaCardDates.h"

#include "core/OrzaCreditCard.h"
#include "core/UOrzaMonth.h"
#include "core/YearMonth.h"

#include <cmath>

namespace orza {

namespace {

// A calendar without any business day must not hang the caller: after a year
// of days off the day found last is taken.
constexpr int kMaxDayOffSteps = 366;

} // namespace

double CardPaymentDate(const TORZA_CreditCard& card, double purchaseDay, int shiftMonths,
                       const std::function<bool(double)>& isBusinessDay)
{
    const double day = std::floor(purchaseDay);
    const TYearMonth purchaseMonth = YearMonthOfDay(day);
    const int dayOfMonth =
        static_cast<int>(day - MonthDayCount(purchaseMonth.year, purchaseMonth.month, 1)) + 1;

    int months = card.TransactionMonth() + shiftMonths;
    if (card.CloseDay() != 0 && card.CloseDay() < dayOfMonth)
        ++months;
    const TYearMonth paid = purchaseMonth.Plus(months);

    const int lastDay = DaysInMonth(paid.year, paid.month);
    int payDay = card.TransactionDay();
    if (payDay <= 0 || payDay > lastDay)
        payDay = lastDay;
    double result = MonthDayCount(paid.year, paid.month, payDay);

    const int direction = card.ShiftDirection() > 0 ? 1 : card.ShiftDirection() < 0 ? -1 : 0;
    if (direction == 0 || !isBusinessDay)
        return result;
    for (int step = 0; step < kMaxDayOffSteps && !isBusinessDay(result); ++step)
        result += direction;
    return result;
}

} // namespace orza
