// orza-cli holidays and oldcal.

#include "CliRunner.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orza::test {
namespace {

// Each test has its own scratch folder for the error output file.
class CliScheduleTest : public ::testing::Test {
protected:
    RunResult Run(const std::vector<std::string>& args) { return RunCli(args, m_scratch.path()); }
    TempDir m_scratch;
};

TEST_F(CliScheduleTest, HolidaysOfAYearUnderTodaysLaw)
{
    const RunResult result = Run({"holidays", "2019"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // For 2019 the program prints 22 lines, one per day.
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 22);
    // This day has an empty name field, while its neighbours carry names.
    EXPECT_NE(result.out.find("2019/04/30\t18\t\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("2019/05/01\t14\t天皇の即位の日\n"), std::string::npos);
    EXPECT_NE(result.out.find("2019/05/05\t15\tこどもの日\n"), std::string::npos);
    // The holidays command needs exactly one year.
    EXPECT_EQ(Run({"holidays"}).exitCode, 2);
    EXPECT_EQ(Run({"holidays", "2019", "2020"}).exitCode, 2);
}

TEST_F(CliScheduleTest, OldCalendarDates)
{
    const RunResult result = Run({"oldcal", "2024/02/09", "2024/02/10"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "2024/02/09\t12\t0\t30\t大安\n2024/02/10\t1\t0\t1\t先勝\n");
    EXPECT_EQ(Run({"oldcal", "2023/03/22"}).out, "2023/03/22\t2\t1\t1\t友引\n");
    // A range whose end comes before its start is refused.
    EXPECT_EQ(Run({"oldcal", "2024/02/10", "2024/02/09"}).exitCode, 2);
}

} // namespace
} // namespace orza::test
