#pragma once
// What the main window shows about the displayed month, worked out without
// widgets: which month a book opens at, how far the month buttons may go,
// the window title, the date panel, the caption of the balance panel, the
// maintenance-mode texts, the quick picks of the jump dialog and the
// column-width rules of the ledger grid.

#include "base/DayCount.h"
#include "core/YearMonth.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace orza {

class TORZA_Book;

inline constexpr const char* kAppTitle = "Orza家計簿";
inline constexpr const char* kBeforeFirstMonthMessage =
    "これ以上前には記入されていませんが、一応表示します";
inline constexpr const char* kMaintenanceModeMessage =
    "CTRLキーが押されていますのでメンテナンスモードで開きます。";
inline constexpr const char* kLedgerStatusTip =
    "ここには様々なヒントなどが表示されます。また、[F1]を押すと、いろいろなヘルプを見る事が出来ます。";
inline constexpr const char* kPageStatusTip =
    "ここには様々なヒントが表示されます。また、[F1]を押すと場面に応じたヘルプを見る事が出来ます。";
inline constexpr const char* kDiscardChangesQuestion = "入力した内容を破棄しますか？";
inline constexpr const char* kSavedSuffix = "の上書き保存を行いました。";
// Shown when opening the book had to invent classifications that entries or
// sub-classifications refer to.
inline constexpr const char* kClassificationRepairWarning =
    "費目の設定にエラーが見つかりました。問題のある費目は「未定義」\r\n"
    "という名前で再設定してありますので、費目の設定をご確認下さい。";

// The hints offered when the window first shows the ledger.
inline constexpr const char* kLeftPaneHintId = "main_bookview_01";
inline constexpr const char* kLeftPaneHint =
    "ここにはカレンダーと簡易統計が表示されます。画面が狭い場合は[CTRL] + [K]を押して表示／非表示を切り替えてください。";
inline constexpr const char* kNoAccountsHintId = "main_no_accounts_01";
inline constexpr const char* kNoAccountsHint = "まずはこの「口座設定」タブで、お持ちの口座を登録してください。";
inline constexpr int kNoAccountsHintHelp = 44;

// ---- dates -------------------------------------------------------------------

// "日" … "土".
std::string_view WeekdayName(double day);
// "2024/03/01(金)".
std::string DateWithWeekday(double day);

// ---- months --------------------------------------------------------------------

// "2024年3月": the title's form.
std::string MonthTitleText(TYearMonth ym);
// "2024年 3月": the date panel's and the maintenance messages' form.
std::string MonthPanelText(TYearMonth ym);

// The month a book opens at: January 2007 for the sample book, else the
// month of the book's today.
TYearMonth OpeningMonth(const TORZA_Book& book);

// The month buttons stop at the ends of the calendar the book files can hold
// (month files before 1900 are never read; four-digit years).
inline constexpr TYearMonth kFirstShowableMonth{1900, 1};
inline constexpr TYearMonth kLastShowableMonth{9999, 12};
bool CanShowPreviousMonth(TYearMonth displayed);
bool CanShowNextMonth(TYearMonth displayed);

// Whether arriving at `displayed` by the previous-month command earns the
// "nothing entered before this" notice: only for the month just before the
// book's first entered month, so stepping further back stays quiet.
bool IsMonthBeforeFirst(const TORZA_Book& book, TYearMonth displayed);

// ---- texts of the window --------------------------------------------------------

// The window title; "Orza家計簿" without a book.
std::string MainWindowTitle(const TORZA_Book* book);

// Colours as 0xBBGGRR.
inline constexpr int kColourRed = 0x0000FF;
inline constexpr int kColourNavy = 0x800000;
// The date panel: red for today's month, navy for any other.
int DatePanelColour(const TORZA_Book& book);

// The caption of the accounts page's balance panel for the displayed month.
std::string BalanceCaption(const TORZA_Book& book);

// "2024年 1月～2024年 3月"; empty for an unset range.
std::string MonthRangeText(TYearMonth first, TYearMonth last);
// The two ranges shown when a book is opened in maintenance mode.
std::string MaintenanceRangesText(const TORZA_Book& book);

// ---- the jump dialog --------------------------------------------------------------

struct JumpQuickPick {
    const char* link;    // the href of the link
    const char* caption; // its text
    int days;            // how far it moves; 0 with link "today" moves to today
};
inline constexpr std::array<JumpQuickPick, 5> kJumpQuickPicks{{
    {"prevyear", "前の年", -365},
    {"nextyear", "次の年", 365},
    {"prevweek", "前の週", -7},
    {"nextweek", "次の週", 7},
    {"today", "本日(T)", 0},
}};
inline constexpr const char* kJumpCaption = "表示する日付を指定して下さい";
// The link label: "ｸｲｯｸピック: " followed by the links.
std::string JumpQuickPickHtml();
const JumpQuickPick* FindJumpQuickPick(std::string_view link);

// The day the dialog opens on: the proposed day of the month, day 0 counting
// as 1 and days past the month's end as its last day.
double JumpStartDate(TYearMonth displayed, int proposedDay);

enum class JumpKey { Up, Down, Left, Right };
// Days an arrow key moves the dialog's calendar.
int JumpKeyDays(JumpKey key, bool ctrl);

// A double-click on the calendar chooses a day only right after a click on a
// day: a month change (which the calendar also makes when a click lands on a
// day of the neighbouring month) pushes the count back.
class JumpClickCounter {
public:
    void Reset() { m_count = 0; }
    void MonthChanged() { m_count = -2; }
    void Clicked() { ++m_count; }
    // Called on a double-click; true when it chooses.
    bool DoubleClicked()
    {
        const bool chooses = m_count > 0;
        m_count = 0;
        return chooses;
    }

private:
    int m_count = 0;
};

// ---- column widths of the ledger grid ---------------------------------------------

inline constexpr int kLedgerColumns = 8;
inline constexpr std::array<int, kLedgerColumns> kDefaultLedgerWidths{50, 80, 170, 60,
                                                                      60, 60, 60, 68};
inline constexpr int kDescriptionColumn = 2;
// Each column at least 30 pixels, the description column at least 60.
std::vector<int> ClampLedgerWidths(std::vector<int> widths);
// The form width at which every column fits exactly: the widths, one pixel of
// grid line per column, the left pane with the borders, and a margin of 24.
int LedgerFormWidth(const std::vector<int>& widths, int leftPaneAndBorders);

} // namespace orza
