#pragma once
// The pieces around the ledger grid, without widgets: the per-day summary of
// the displayed accounting period, the information panel that sums the rows
// around the cursor, the status bar's usage tips and the toolbar skins.

#include "core/YearMonth.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orza {

class LedgerRows;
class TORZA_Book;

// ---- summary pane --------------------------------------------------------------

inline constexpr int kSummaryColumns = 6;
inline constexpr int kSummaryNoColour = -1;

struct SummaryRow {
    // date, income, expense, pre-memo links, headline, post-memo links
    std::array<std::string, kSummaryColumns> cells;
    double date = 0;                 // 0 on the total row
    int dateColour = kSummaryNoColour; // 0xBBGGRR
    bool total = false;
};

struct SummaryTable {
    TYearMonth month;
    std::vector<SummaryRow> rows; // one per day of the period, then the total row
};

// The summary of a month's accounting period, which may cross into the
// month before or after: day totals in the book's default currency, the
// day's memos from the month each day belongs to. Memo links of hidden
// columns go in front of the headline.
SummaryTable BuildSummary(TORZA_Book& book, TYearMonth ym);
// The row of a date; -1 when the period does not hold it.
int SummaryRowOfDate(const SummaryTable& table, double date);
// Columns that open the day memo when a row is chosen in them.
inline bool IsSummaryMemoColumn(int column) { return column >= 3 && column <= 5; }

// The marks of a memo's mark lines and their texts, for hints.
struct MemoMark {
    std::string mark;
    std::string text;
};
std::vector<MemoMark> MemoMarks(std::string_view memo);

// ---- information panel ---------------------------------------------------------------

// What the panel shows for the cursor cell; empty when nothing applies.
// Texts are HTML with "&" escaped.
std::string InfoPanelText(const TORZA_Book& book, const LedgerRows& rows, int row, int column);

// ---- status tips ------------------------------------------------------------------------

// Tip lists 0 to 6 belong to the ledger columns, list 7 holds general tips.
const std::vector<std::string>& TipList(int list);
// How many numbers a draw for the column takes: 5n + g.
int TipDrawRange(int column);
// The tip for a draw r in 0 .. TipDrawRange(column) - 1.
std::string TipText(int column, int r);

// ---- toolbar skins ------------------------------------------------------------------------

inline constexpr int kSkinCount = 17;
inline constexpr const char* kSkinFileName = "Skin.bmp";
inline constexpr const char* kSkinLoadError =
    "Skinのロードに失敗しました。\r\n正しい画像ファイルでない可能性があります。";
inline constexpr int kSkinHelpContext = 38;
// The next skin (forward) or the previous one, wrapping between 16 and 0.
int StepSkin(int skinId, bool forward);
// A stored skin ID out of range reads as 0.
int ValidSkin(int skinId);

// How a built-in skin is drawn: a vertical gradient from top to bottom
// with a band of lighter stripes; colours 0xRRGGBB.
struct SkinPattern {
    const char* name; // "ORZA_SKIN0" …
    std::uint32_t top;
    std::uint32_t bottom;
    std::uint32_t stripe;
    int stripeEvery; // 0: no stripes
};
const SkinPattern& BuiltInSkin(int skinId);

// Saves the skin choice; true when it changed.
bool SetSkin(TORZA_Book& book, int skinId);

} // namespace orza
