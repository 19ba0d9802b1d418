// Painting the visible rows of the shared HTML grid over a month of 1,000
// rows whose cells carry ledger-like markup (links, font tags, colours).
// Measured: one full repaint of the viewport into an image, with the layout
// cache warm (scrolling back and forth) and cold (every text new), and the
// source's cell calls alone for comparison.

#include <benchmark/benchmark.h>

#include "bench/ui/WindowBenchMain.h"
#include "platform/GridSource.h"
#include "platform/qt/HtmlGrid.h"
#include "platform/qt/HtmlGridText.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <cstdlib>
#include <memory>
#include <string>

namespace orza::bench {
namespace {

constexpr int kRows = 1000;

class MonthSource final : public GridSource {
public:
    int RowCount() const override { return kRows; }
    int ColumnCount() const override { return 8; }

    GridCell Cell(int row, int column) const override
    {
        GridCell cell;
        cell.editable = column != 7;
        const std::string n = std::to_string(row + m_salt);
        switch (column) {
        case 0:
            cell.html = std::to_string(row / 33 + 1) + "日(水)";
            cell.fontColour = 0x888888;
            break;
        case 1: cell.html = row % 3 ? "〃" : "スーパーマーケット" + n; break;
        case 2:
            cell.html = row % 4 == 0
                ? "<font size=\"9\"><a href=\"タグメニューを表示:食費\">食費</a></font> "
                  "<font size=\"9\"><a href=\"card\">[一括]</a></font>食料品 " + n
                : "食料品 " + n + (row % 7 == 0 ? " <a href=\"OpenMemo\">[メモ]</a>" : "");
            cell.background = row % 5 == 0 ? 0xFFDDDD : kGridNoColour;
            break;
        case 3: cell.html = row % 10 == 0 ? "12,000" : ""; cell.alignment = GridAlign::Right; break;
        case 4: cell.html = "1," + std::to_string(100 + row % 900); cell.alignment = GridAlign::Right; break;
        case 5: cell.html = "食費"; cell.fontColour = 0x44AA66; break;
        case 6: cell.html = row % 6 == 0 ? "★カード" : ""; break;
        case 7:
            cell.html = row % 50 == 0 ? "<font size=\"9\"><a href=\"unmatch_blc\">[不一致]</a></font>123,456"
                                      : std::to_string(100000 - row * 37);
            cell.alignment = GridAlign::Right;
            break;
        default: break;
        }
        return cell;
    }

    std::string HeaderHtml(int column) const override
    {
        static const char* const kHeaders[] = {"日付", "お店", "内容", "収入", "支出", "費目", "口座", "残高"};
        return std::string("<font color=\"#666666\">") + kHeaders[column] + "</font>";
    }
    int ColumnWidth(int column) const override { return column == 2 ? 206 : 64; }

    int m_salt = 0;  // changes every text, for the cold-cache case
};

QApplication& App()
{
    // Made in main (WindowBenchMain.h).
    QApplication& app = *qApp;
    return app;
}

struct Fixture {
    MonthSource source;
    HtmlGrid grid;
    QImage image;

    Fixture()
    {
        grid.SetSource(&source);
        grid.SetRowHeight(21);
        grid.SetHeaderHeight(24);
        grid.SetBoldCurrentCell(true);
        grid.resize(800, 760);  // about 35 rows, a tall window
        grid.show();
        QApplication::processEvents();
        image = QImage(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        grid.SetCurrentCell(3, 2);
    }

    void Paint()
    {
        QPainter painter(&image);
        grid.viewport()->render(&painter);
    }
};

void BM_PaintVisibleRowsWarm(benchmark::State& state)
{
    App();
    Fixture f;
    f.Paint();
    int top = 0;
    for (auto _ : state) {
        f.grid.SetTopRow(top);
        top = (top + 1) % 5;  // within the same few screens: layouts are cached
        f.Paint();
    }
    state.counters["rows"] = f.grid.VisibleRowCount();
}
BENCHMARK(BM_PaintVisibleRowsWarm)->Unit(benchmark::kMillisecond);

void BM_PaintVisibleRowsCold(benchmark::State& state)
{
    App();
    Fixture f;
    int top = 0;
    for (auto _ : state) {
        ++f.source.m_salt;  // every text new: every marked-up cell is laid out again
        f.grid.SetTopRow(top);
        top = (top + 37) % (kRows - 40);
        f.Paint();
    }
    state.counters["cached layouts"] = static_cast<double>(f.grid.TextCache().Size());
}
BENCHMARK(BM_PaintVisibleRowsCold)->Unit(benchmark::kMillisecond);

void BM_ScrollThroughMonth(benchmark::State& state)
{
    App();
    Fixture f;
    for (auto _ : state) {
        // A whole month, one screen at a time.
        for (int top = 0; top < kRows; top += 35) {
            f.grid.SetTopRow(top);
            f.Paint();
        }
    }
}
BENCHMARK(BM_ScrollThroughMonth)->Unit(benchmark::kMillisecond);

void BM_SourceCellsOfOneScreen(benchmark::State& state)
{
    MonthSource source;
    for (auto _ : state)
        for (int row = 0; row < 35; ++row)
            for (int column = 0; column < 8; ++column)
                benchmark::DoNotOptimize(source.Cell(row, column));
}
BENCHMARK(BM_SourceCellsOfOneScreen)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace orza::bench

ORZA_WINDOW_BENCHMARK_MAIN()
