#pragma once
// Today and now, as day counts: days since 30 December 1899 in local time,
// the time of day as the fraction (1 January 2007 is 39083).

#include <cmath>

namespace orza {

class Clock {
public:
    virtual ~Clock() = default;
    virtual double Now() const = 0;
    double Today() const { return std::floor(Now()); }
};

// The system clock in the process's local time zone.
class SystemClock final : public Clock {
public:
    double Now() const override;
};

// A clock that stays where the test puts it.
class FixedClock final : public Clock {
public:
    explicit FixedClock(double now) : m_now(now) {}
    double Now() const override { return m_now; }
    void Set(double now) { m_now = now; }

private:
    double m_now;
};

} // namespace orza
