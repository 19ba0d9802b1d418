#pragma once
// What the report chart shows, worked out from a report set: the series,
// their points, colours and titles. The window turns this into chart
// series without deciding anything itself.

#include "reports/ReportTable.h"

#include <string>
#include <vector>

namespace orza {

struct ChartPoint {
    std::string label;
    double value = 0; // in currency units
    int colour = -1;  // 0xRRGGBB; -1 the chart's own
};

struct ChartSeriesData {
    std::string key;   // what HiddenItems remembers ("10", "-100", "budget", ...)
    std::string title;
    int colour = -1;
    bool hidden = false;
    bool dotted = false; // the budget line
    std::vector<ChartPoint> points;
};

enum class ChartKind { Pie, Bar, Area, Line };

struct ChartData {
    ChartKind kind = ChartKind::Pie;
    bool stacked = false;
    std::string title;
    std::vector<std::string> categories; // column headings of an individual chart
    std::vector<ChartSeriesData> series;
};

// The chart of the set as its settings ask for it.
ChartData BuildChartData(TORZA_Book& book, const TORZA_ReportSet& set);

// Options that move together: switching the data source turns a pie into
// bars (individual) or an area into a pie (total), and so on.
void SetChartDataSource(TORZA_ReportParam& param, ChartDataSource source);
void SetChartSeriesType(TORZA_ReportParam& param, ChartSeriesType type);

} // namespace orza
