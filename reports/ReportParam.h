#pragma once
// The settings of one report and the book's history of recent report
// settings, kept in the settings file as "RecentRepParams".

#include <cstdint>
#include <string>
#include <vector>

namespace orza {

class TORZA_Book;
class TXMLItem;

// The length of the columns of a report; the numbers are the stored ones.
enum class RepMode : std::uint8_t {
    Daily = 1,
    Weekly = 2,
    Monthly = 3,
    Yearly = 4,
};

// What the chart is drawn from (ChrtDataSrc).
enum class ChartDataSource : std::uint8_t {
    Total = 1,      // the period total
    Individual = 2, // one point per column
};

// ChrtSerType.
enum class ChartSeriesType : std::uint8_t {
    Pie = 1,
    Bar = 2,
    Area = 3,
};

// ChrtTgt.
enum class ChartTarget : std::uint8_t {
    Classification = 1,
    Balance = 2,
};

// ChrtIncExp.
enum class ChartIncomeExpense : std::uint8_t {
    Income = 1,
    Expense = 2,
    Net = 3,
};

struct TORZA_ReportParam {
    std::int32_t Drtn = 0;
    double TgtDt = 0;
    RepMode Mode = RepMode::Monthly; // stored as "RepMode"
    double ToDt = 0;
    bool AutoSpan = false;
    double FromDt = 0;
    bool AutoToDt = false;
    bool ShowBdgt = true;
    bool ShowActl = true;
    std::int32_t ClsShowLevel = 0;
    bool ShowPcnt = true;
    std::int32_t CurrID = -1;
    bool SumShowTtl = true;
    bool ShowBlnc = false;
    bool BGModeHeat = true;
    bool ShowChrt = false;
    ChartDataSource ChrtDataSrc = ChartDataSource::Total;
    ChartSeriesType ChrtSerType = ChartSeriesType::Pie;
    bool ChrtStacked = false;
    ChartTarget ChrtTgt = ChartTarget::Classification;
    bool Chrt3D = true;
    bool ChrtMark = true;
    ChartIncomeExpense ChrtIncExp = ChartIncomeExpense::Expense;
    std::int32_t GradBGColor = 0;
    std::int32_t GradStartColor = 0;
    std::int32_t GradMidColor = 0;
    std::int32_t GradMode = 0;
    std::int32_t G_ColorSet = 9999;
    bool G_NoGrad = false;
    bool GradTwoColor = false;
    std::int32_t GradEndColor = 0;
    bool ShowAccounts = false;
    std::string Name;
    std::int32_t Width = 800;
    std::int32_t Height = 600;
    std::int32_t PosX = 0;
    std::int32_t PosY = 0;
    std::vector<std::string> HiddenItems;
    std::int32_t ActiveClassification = -1;

    // Whether the two settings describe the same report (the history keeps
    // only one of each); names, sizes and colours do not count.
    bool SameReport(const TORZA_ReportParam& other) const;

    // A "RepParam" element with one child per field.
    void WriteTo(TXMLItem& parent) const;
    // Fields from a "RepParam" element; a missing or unreadable child keeps
    // the default, an unknown report mode reads as monthly.
    static TORZA_ReportParam ReadFrom(const TXMLItem& element);
};

// The recent report settings of a book, newest first, at most kMaxCount.
class TORZA_ReportParams {
public:
    static constexpr int kMaxCount = 10;

    const std::vector<TORZA_ReportParam>& Items() const { return m_items; }
    int Count() const { return static_cast<int>(m_items.size()); }

    // Inserts copies of the settings at the front, in the order given
    // (so the last one given ends up first), then drops every later entry
    // that describes the same report as an earlier one and keeps the first
    // kMaxCount.
    void Remember(const std::vector<const TORZA_ReportParam*>& open);

    // The book's "RecentRepParams" element; empty when it has none.
    static TORZA_ReportParams Load(const TORZA_Book& book);
    // Replaces the book's element and marks the book changed when the stored
    // form differs.
    void Store(TORZA_Book& book) const;

private:
    std::vector<TORZA_ReportParam> m_items;
};

} // namespace orza
