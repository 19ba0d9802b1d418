/*
 * Returns the current local time as a day count from 1899-12-30, with the time of day as the
 * fraction. The date and clock fields come from localtime_r, and the fraction of a second comes
 * from the system clock itself.
 */
#include "platform/Clock.h"

#include <chrono>
#include <ctime>

namespace orza {

double SystemClock::Now() const
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const year_month_day ymd{year{local.tm_year + 1900}, month{static_cast<unsigned>(local.tm_mon + 1)},
                             day{static_cast<unsigned>(local.tm_mday)}};
    // sys_days counts from 1970-01-01, which is day 25569 counted from 1899-12-30.
    const double wholeDays = static_cast<double>(sys_days{ymd}.time_since_epoch().count()) + 25569.0;
    // The sub-second part taken from the UTC instant matches local time, because time-zone offsets
    // move only whole seconds.
    const auto subSecond = duration_cast<microseconds>(now.time_since_epoch()) % seconds{1};
    const double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
                           static_cast<double>(subSecond.count()) / 1e6;
    // At 06:00 on 1970-01-02 this gives 25570 + 0.25 = 25570.25.
    return wholeDays + seconds / 86400.0;
}

} // namespace orza
