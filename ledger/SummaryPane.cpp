/*
 * Works out the data for the panes around the ledger grid: the per-day summary of an accounting
 * period, the information panel's HTML, the status bar tips and the toolbar skin choice.
 * BuildSummary first loads the notes of each listed month the period touches, because NoteIn
 * yields an empty text for a month whose notes are not loaded. It then groups the period's entries
 * by date, and totals them in the default currency per day and overall. InfoPanelText grows a
 * block of neighbouring rows around the cursor row and sums it. ValidSkin folds every skin ID into
 * range before it is used as an index or stored.
 */
#include "ledger/SummaryPane.h"

#include "base/TextHelpers.h"
#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaClassification.h"
#include "core/OrzaCurrency.h"
#include "core/UOrzaMonth.h"
#include "ledger/DayMemo.h"
#include "ledger/LedgerCells.h"
#include "ledger/LedgerRows.h"
#include "platform/MiniHtml.h"

#include <cmath>
#include <cstdio>
#include <map>

namespace orza {

namespace {

// Kept in 0xBBGGRR like SummaryRow::dateColour, so 0xFF0000 is blue here.
constexpr int kBlue = 0xFF0000;
constexpr int kRed = 0x0000FF;

std::string DayMonthText(double day)
{
    // Month and day without padding: the 5th of March gives "3/5".
    const DateTimeParts parts = SplitDayCount(day);
    return std::to_string(parts.month) + "/" + std::to_string(parts.day);
}

// which 0 is the day note, 1 the note before it, any other value the note after it. An unknown
// month or unloaded notes give the static empty string, so the returned reference stays valid.
const std::string& NoteIn(const TORZA_Book& book, double day, int which)
{
    static const std::string none;
    const TYearMonth ym = YearMonthOfDay(day);
    const TORZA_Month* month = book.Months().Find(ym.year, ym.month);
    if (!month || !month->NotesLoaded())
        return none;
    const int d = SplitDayCount(day).day;
    return which == 0 ? month->DayNote(d) : which == 1 ? month->DayNoteBefore(d) : month->DayNoteAfter(d);
}

} // namespace

// ---- summary pane --------------------------------------------------------------

SummaryTable BuildSummary(TORZA_Book& book, TYearMonth ym)
{
    SummaryTable table;
    table.month = ym;
    const auto [start, end] = book.AccountingPeriod(ym);
    // A reversed period returns a table with no rows at all, not even the total row.
    if (end < start)
        return table;
    // Load the notes of every month the period touches.
    for (TYearMonth at = YearMonthOfDay(start); at <= YearMonthOfDay(end); at = at.Next()) {
        // GetMonth is called only for months that Months() already lists.
        if (book.Months().Find(at.year, at.month))
            book.GetMonth(at, false, true);
    }
    const std::unique_ptr<TORZA_Items> entries = book.EntriesBetween(end, start);
    std::map<double, std::vector<TORZA_Item*>> byDay;
    for (TORZA_Item* entry : entries->Items())
        byDay[entry->Date()].push_back(entry);

    const TORZA_Currency* currency = book.DefaultCurrency();
    const TORZA_Currency* defaultCurrency = book.DefaultCurrency();
    const TORZA_BookOptions& options = book.Options();
    Amount incomeTotal = 0;
    Amount expenseTotal = 0;
    int days = 0;
    // One row per day from start to end, both included, so a period from the 25th to the 24th of
    // the next month gives one row per day between them.
    for (double day = start; day <= end; ++day) {
        SummaryRow row;
        row.date = day;
        row.cells[0] = DayMonthText(day);
        const auto found = byDay.find(day);
        // Without a default currency the income and expense cells stay empty, on the day rows and
        // on the total row.
        if (found != byDay.end() && currency) {
            const TORZA_IntlMoney totals = book.Totals(found->second);
            const Amount income = totals.IncomeOf(*currency);
            const Amount expense = totals.ExpenseOf(*currency);
            // SaturatingAdd keeps a total at its limit instead of letting it overflow.
            incomeTotal = SaturatingAdd(incomeTotal, income);
            expenseTotal = SaturatingAdd(expenseTotal, expense);
            // A zero day amount leaves the cell blank, while the total row always shows its
            // amounts, zero included.
            if (income != 0)
                row.cells[1] = FormatLedgerMoney(income, currency, defaultCurrency);
            if (expense != 0)
                row.cells[2] = FormatLedgerMoney(expense, currency, defaultCurrency);
        }
        const std::string& before = NoteIn(book, day, 1);
        const std::string& after = NoteIn(book, day, 2);
        // Cells 3 and 5 always hold the before and after links. When sssm2 or sssm1 is false,
        // those links are also put in front of the headline. With both false, the before links end
        // up first, then the after links, then the headline, because the before links are
        // prepended last.
        row.cells[3] = BuildMarkedList(before, false);
        // Only the headline is escaped here; the link lists from BuildMarkedList go in unchanged.
        row.cells[4] = EscapeMiniHtml(MemoHeadline(NoteIn(book, day, 0), "", "", true, true, true));
        if (!options.sssm2)
            row.cells[4] = BuildMarkedList(after, false) + row.cells[4];
        if (!options.sssm1)
            row.cells[4] = BuildMarkedList(before, false) + row.cells[4];
        row.cells[5] = BuildMarkedList(after, false);
        // Sunday or a holiday turns the date red even when it is also a Saturday; a plain Saturday
        // is blue; other days keep kSummaryNoColour.
        const DayOffKind kind = BookDayOff(book, day);
        if (kind.sunday || kind.holiday)
            row.dateColour = kRed;
        else if (kind.saturday)
            row.dateColour = kBlue;
        table.rows.push_back(std::move(row));
        ++days;
    }
    // The total row keeps date 0 and has total set, so SummaryRowOfDate never returns it.
    SummaryRow total;
    total.total = true;
    total.cells[0] = "合計";
    if (currency) {
        total.cells[1] = FormatLedgerMoney(incomeTotal, currency, defaultCurrency);
        total.cells[2] = FormatLedgerMoney(expenseTotal, currency, defaultCurrency);
    }
    char daysText[64];
    // With 31 day rows this reads "(31日間)".
    std::snprintf(daysText, sizeof daysText, "(%d日間)", days);
    total.cells[4] = daysText;
    table.rows.push_back(std::move(total));
    return table;
}

int SummaryRowOfDate(const SummaryTable& table, double date)
{
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        // The date is floored, so a day count carrying a time of day still finds its day's row.
        if (!table.rows[i].total && table.rows[i].date == std::floor(date))
            return static_cast<int>(i);
    }
    return -1;
}

std::vector<MemoMark> MemoMarks(std::string_view memo)
{
    // The links BuildMarkedList makes carry the same split.
    std::vector<MemoMark> marks;
    // Each run's text becomes the mark and its href the text; runs with neither are dropped.
    for (const MiniHtmlRun& run : ParseMiniHtml(BuildMarkedList(memo, false))) {
        if (!run.href.empty() || !run.text.empty())
            marks.push_back({run.text, run.href});
    }
    return marks;
}

// ---- information panel ---------------------------------------------------------------

std::string InfoPanelText(const TORZA_Book& book, const LedgerRows& rows, int row, int column)
{
    const TORZA_Item* entry = rows.Entry(row);
    // When Entry yields null for the row, the panel shows nothing.
    if (!entry)
        return {};
    std::string text;
    const bool dateColumn = column == kColDate;
    // A neighbour joins the block when its date matches; outside the date column it must also have
    // the same non-empty shop, so rows with no shop never form a block.
    auto sameRun = [&](const TORZA_Item* other) {
        if (!other || other->Date() != entry->Date())
            return false;
        return dateColumn || (!entry->Shop().empty() && other->Shop() == entry->Shop());
    };
    // Walks up and then down from the cursor row while neighbours match, giving the contiguous
    // block first..last.
    int first = row;
    while (first > 0 && sameRun(rows.Entry(first - 1)))
        --first;
    int last = row;
    while (last + 1 < rows.Count() && sameRun(rows.Entry(last + 1)))
        ++last;
    const TORZA_Currency* currency = book.DefaultCurrency();
    // Totals appear only when the block has more than one row.
    if (last > first && (dateColumn || !entry->Shop().empty())) {
        Amount income = 0;
        Amount expense = 0;
        for (int r = first; r <= last; ++r) {
            const TORZA_Item* item = rows.Entry(r);
            // Skips group headers, entries whose classification is not an analysis target, and
            // entries in another currency. Entries with an unknown classification or no currency
            // are still summed.
            if (item->IsGroupHeader())
                continue;
            const TORZA_Classification* classification = book.Classifications().FindById(item->ClassificationId());
            if (classification && !classification->EffectiveAnalysisTarget())
                continue;
            if (item->Currency() && currency && item->Currency() != currency)
                continue;
            income = SaturatingAdd(income, item->IncomeAmount());
            expense = SaturatingAdd(expense, item->ExpenseAmount());
        }
        // The date column shows only the expense as "日計"; other columns show the income and the
        // expense. Two same-shop rows of 300 and 200 give an expense subtotal of 500.
        const std::string expenseText = FormatLedgerMoney(expense, currency, currency);
        if (dateColumn)
            text = "<B>日計: " + expenseText + "</B>";
        else
            text = "<B>収入計: " + FormatLedgerMoney(income, currency, currency) + "小計: " + expenseText + "</B>";
    }
    // In the classification column the parent's name is appended after any totals, and only for a
    // sub-classification.
    if (column == kColClassification) {
        const TORZA_Classification* classification = book.Classifications().FindById(entry->ClassificationId());
        if (classification && classification->Parent()) {
            text += "<FONT color=\"#008000\" size=\"9\" face=\"MS Sans Serif\">親費目: </FONT><B><FONT "
                    "color=\"#000080\">" +
                    EscapeMiniHtml(classification->Parent()->Name()) + "</FONT></B>";
        }
    }
    return text;
}

// ---- status tips ------------------------------------------------------------------------

const std::vector<std::string>& TipList(int list)
{
    // Shared by lists 3 and 4, the two amount columns.
    static const std::vector<std::string> amounts{
        "ここでEnterキーを押すと、計算機を使って入力できます。もちろん、計算機を使わずに直接数字を入れても構いません",
        "自動記入のデータの場合、このセルの背景が緑になります",
        "クレジットカードの引き落としデータの場合、このセルの背景が黄色になります",
        "計算機には全てショートカットキーが割り当てられています。マウスカーソルを計算機の各キーの上に持って行ってみて下さい",
        "金額欄には「500*1.05*(2+1)」などのように数式を入力することも可能です"};
    static const std::array<std::vector<std::string>, 8> lists{{
        {"日付を入力してEnterキーを押すと、自動的にソート（並び替え）されます",
         "日付を入力せずに他のセルに文字を入力すると、自動的に日付が入力されます",
         "この日付でメモが登録されている場合、セルが赤枠で囲まれて表示されます",
         "この日が土曜日の場合は青字で、日曜・祝日の場合は赤字で日付が表示されます",
         "タブメニューの「祝日の設定」で、祝日を編集する事が出来ます", "ここでスペースを押すと、その日付でメモが開きます"},
        {"一度入力したお店は、頭文字（1文字以上）を入力してカーソルの↑か↓押せば素早く入力出来ます",
         "同じ日の同じ店での買い物の場合、このセルの背景が赤く表示されます",
         "同じ日の同じ店の買い物を続けて入力する場合、日付とお店を入力せずに、「内容」から記入を始めて下さい"},
        {"一度入力した内容は、頭文字（1文字以上）を入力してカーソルの↑か↓押せば素早く入力出来ます",
         "上または下の行と同じ日・同じ店での買い物の場合、このセルの背景が赤く表示されます",
         "ここで「T」（全角・半角・大文字・小文字どれでもＯＫ）を押すと、消費税を自動的に計算して入力します"},
        amounts,
        amounts,
        {"費目は入力しなくても支障はありませんが、入力しておくとグラフでの家計分析が可能です",
         "ここでEnterキーを押すと、費目入力ウインドウが表示されます（[ESC]キーでキャンセル出来ます）",
         "費目は通常は主費目だけ入力すれば十分です。細かく家計簿をつけたい場合はサブ費目を指定すると良いでしょう。",
         "「費目設定」タブで、自分の好きなように費目を編集する事が出来ます"},
        {"Enterキーを押して入力モードにしてから、カーソルキーの↑、↓で口座・クレジットカードを選ぶ事が出来ます",
         "現金での支払いを選んだ場合、このセルは空白になります",
         "タブメニューの「口座設定」で、口座の登録・修正や残高照会が出来ます",
         "タブメニューの「クレジットカード」で、クレジットカードの登録・修正や残高照会が出来ます",
         "クレジットカードでの支払いの場合、このセルの背景が黄色になります",
         "右に表示されている残高は、その時点でのその口座の残高です"},
        {"どのセルも、編集途中でセルの編集内容を元に戻したい時は、[ESC]キーを押せば入力がキャンセルされます",
         "行を削除するには、[DELETE]キーを押します", "行を挿入するには、[INSERT]キーを押します",
         "同じ日の記入が複数行ある場合、[SHIFT]+↓、[SHIFT]+↑で行の順番を入れ替える事が出来ます",
         "[PageUp]、[PageDown]キーを押すと、行を素早く移動出来ます",
         "[Home]、[End]キーを押すと、カーソルをそれぞれ行の一番左、一番右にジャンプさせる事ができます",
         "メモボタンを押すと、その日付のメモを作成・修正する事が出来ます",
         "グラフボタンを押すと、様々な収支分析グラフを表示出来ます",
         "古い日付のレシートを入力する時は日付は無視して最後の行にどんどん入力して最後に一気に日付を変えると早いですよ！"},
    }};
    static const std::vector<std::string> none;
    // Any list number outside 0 to 7 gives an empty list.
    return list >= 0 && list < 8 ? lists[static_cast<std::size_t>(list)] : none;
}

int TipDrawRange(int column)
{
    // Each column tip weighs five times a general tip. Column 1 has 3 tips and list 7 has 9, so
    // the range is 5 * 3 + 9 = 24. Columns outside 0 to 6 draw only general tips.
    const int own = column >= 0 && column < 7 ? static_cast<int>(TipList(column).size()) : 0;
    return 5 * own + static_cast<int>(TipList(7).size());
}

std::string TipText(int column, int r)
{
    const int own = column >= 0 && column < 7 ? static_cast<int>(TipList(column).size()) : 0;
    if (r < 0 || r >= TipDrawRange(column))
        return {};
    // r from 0 to 5n - 1 picks column tip r / 5: for column 1, r = 7 gives "ﾋﾝﾄ 2-2". The draws
    // above that map to general tips, so r = 15 gives "ﾋﾝﾄ A-1".
    if (r < 5 * own) {
        const int index = r / 5;
        return "ﾋﾝﾄ " + std::to_string(column + 1) + "-" + std::to_string(index + 1) + ":" +
               TipList(column)[static_cast<std::size_t>(index)];
    }
    const int general = r - 5 * own;
    return "ﾋﾝﾄ A-" + std::to_string(general + 1) + ":" + TipList(7)[static_cast<std::size_t>(general)];
}

// ---- toolbar skins ------------------------------------------------------------------------

int ValidSkin(int skinId)
{
    // Any ID outside 0 to 16 becomes 0.
    return skinId >= 0 && skinId < kSkinCount ? skinId : 0;
}

int StepSkin(int skinId, bool forward)
{
    const int current = ValidSkin(skinId);
    // Adding kSkinCount - 1 keeps the backward step non-negative, so 0 steps back to 16. An
    // invalid ID counts as 0 first, so stepping forward from 99 gives 1.
    return forward ? (current + 1) % kSkinCount : (current + kSkinCount - 1) % kSkinCount;
}

const SkinPattern& BuiltInSkin(int skinId)
{
    // The array must hold exactly kSkinCount entries, indexed by the ID that ValidSkin returns.
    static const std::array<SkinPattern, kSkinCount> skins{{
        {"ORZA_SKIN0", 0xF4F6FA, 0xC9D3E6, 0, 0},
        {"ORZA_SKIN1", 0xFFFFFF, 0xD8D8D8, 0, 0},
        {"ORZA_SKIN2", 0xEAF3FF, 0x8FB8E8, 0xFFFFFF, 6},
        {"ORZA_SKIN3", 0xF2FBEF, 0x9CCB8A, 0, 0},
        {"ORZA_SKIN4", 0xFFF6E8, 0xE8B873, 0xFFFDF5, 5},
        {"ORZA_SKIN5", 0xFDEFF4, 0xE39BB5, 0, 0},
        {"ORZA_SKIN6", 0xF5F0FF, 0xA995D6, 0xFFFFFF, 7},
        {"ORZA_SKIN7", 0xE9FAFA, 0x7CC6C6, 0, 0},
        {"ORZA_SKIN8", 0xFFFBE0, 0xE3CF5E, 0xFFFFF0, 4},
        {"ORZA_SKIN9", 0xEEEEEE, 0x9A9A9A, 0, 0},
        {"ORZA_SKIN10", 0xDDE8F5, 0x4F6F99, 0x8FA9CC, 3},
        {"ORZA_SKIN11", 0xF3E9DD, 0xA9825A, 0, 0},
        {"ORZA_SKIN12", 0xE6F7EE, 0x3E9E6A, 0xB8E6CC, 4},
        {"ORZA_SKIN13", 0xFFE9E3, 0xD9664A, 0, 0},
        {"ORZA_SKIN14", 0xEDF2F7, 0x2F4F6F, 0x6D8AA6, 2},
        {"ORZA_SKIN15", 0xFAF7F0, 0xCFC3A5, 0xFFFFFF, 8},
        {"ORZA_SKIN16", 0xF0F4FF, 0x5A6FD6, 0xC6D0FF, 5},
    }};
    return skins[static_cast<std::size_t>(ValidSkin(skinId))];
}

bool SetSkin(TORZA_Book& book, int skinId)
{
    const int valid = ValidSkin(skinId);
    // The comparison uses the validated ID, and an unchanged choice leaves the book unmarked.
    if (book.Options().SkinID == valid)
        return false;
    book.Options().SkinID = valid;
    book.MarkChanged();
    return true;
}

} // namespace orza
