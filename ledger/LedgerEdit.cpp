/*
 * Turns what the user types or picks in a ledger grid cell into an edit of the book's entries, and
 * also handles row deletion and undo. Every cell commit passes through Commit: it fits the text to
 * CP932, gathers the row into a CommitContext, checks CellMayChange, copies the entry with
 * StartEdit, and runs one column step that may refuse, leave the cell unchanged or produce an
 * edit. The edit is then completed for a blank row, learned from, and handed to ApplyCell.
 * ApplyCell writes through the book inside an UndoScope, refreshes LedgerRows, may offer to pair
 * two rows as a transfer, and uses Advance to pick the next cell. m_listsChanged records that a
 * shop or description list was updated.
 */
#include "ledger/LedgerEdit.h"

#include "base/AmountExpression.h"
#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaBook/UndoScope.h"
#include "core/OrzaMoney.h"
#include "core/text/Sjis.h"
#include "ledger/LedgerCells.h"
#include "ledger/LedgerMessages.h"
#include "ledger/LedgerRows.h"
#include "ledger/SupportLists.h"
#include "platform/Prompts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace orza {

namespace {

constexpr int kHelpCardEntries = 28;
constexpr int kHelpTransfer = 42;

constexpr const char* kOldWithdrawalDateError =
    "この行はver2.22以前のOrza家計簿で記入されたクレジットカード引き落しです。\r"
    "日付を変更することは出来ません。\r詳しくはヘルプを参照してください。";
constexpr const char* kWithdrawalDateError =
    "この行はクレジットカードの自動引き落し記入です。直接日付を変更\r"
    "することは出来ません。詳しくはヘルプを参照してください。";
constexpr const char* kOldCardQuestionHead =
    "このクレジットカードアイテムは既に引き落し記入が行われていますが、\r"
    "ver2.22以前のOrza家計簿で記入が行われているため、この行の";
constexpr const char* kOldCardQuestionTail =
    "を変更\rしても引き落し先は自動的に変更されず、新たに別の引き落し記入が行われて\r"
    "しまいますので、残高を合わせるために古い引き落し記入を手動で修正する\r"
    "必要があります。詳しくはヘルプを参照してください。\r以上を了解の上、";
constexpr const char* kAutoFillDateQuestion =
    "この行は自動記入アイテムです。\r日付を変更する事は可能ですが、この日付の自動記入は再生しません。\r"
    "以上を了解の上、日付の変更を行いますか？";
constexpr const char* kOldWithdrawalAmountQuestion =
    "この行はver2.22以前のOrza家計簿で記入されたクレジットカード引き落しです。\r"
    "金額を直接変更すると残高に不整合が起こる可能性があります。旧バージョンの\r"
    "クレジットカード買い物情報を変更する必要がある時以外は金額の変更はお勧めできません。\r"
    "詳しくはヘルプを参照してください。\r以上を了解の上、金額の変更を行いますか？";
constexpr const char* kWithdrawalAmountError =
    "この行はクレジットカードの自動引き落し記入行です。直接金額を変更\r"
    "することは出来ません。詳しくはヘルプを参照してください。";
constexpr const char* kRevolvingAmountWarning =
    "この行はリボ払いの支払い記入行です。直接金額を変更することは出来ません。"
    "続いて表示されるリボ払い記入画面で入力してください。";
constexpr const char* kTransferQuestion = "この行と一つ前の行を口座移動として記入しますか？";
constexpr const char* kTransferSameAccountWarning =
    "口座移動として記入しましたが、２つの行に同じ口座が記入されていますので、正しい口座に変更してください。";
constexpr const char* kTransferDone = "口座移動として記入しました。口座が正しいかどうかご確認ください。";
constexpr const char* kTransferContent = "口座移動";
constexpr const char* kTaxContent = "消費税";

constexpr const char* kFutureAutoFillDeleteError =
    "この行は将来記入予定の自動記入アイテムです。\r金額を変更することは可能ですが、削除することは出来ません。";
constexpr const char* kReceiptTotalDeleteError = "この行は集計行です。編集は個別の記入に対して行ってください。";
constexpr const char* kCardPurchaseDeleteQuestion =
    "このクレジットカードアイテムを削除すると、引き落し先の記入も\r自動的に修正または削除されます。\r"
    "削除を続けてよろしいですか？";
constexpr const char* kOldCardPurchaseDeleteQuestion =
    "このクレジットカードアイテムはv2.22以前のOrza家計簿で引き落し\r記入が行われているため、"
    "この行を削除しても引き落し先は自動的に\r修正されません。\r"
    "手動で変更する方法に関しての詳細はヘルプを参照して下さい。\r削除を続けますか？";
constexpr const char* kWithdrawalDeleteError =
    "この行はクレジットカードの自動引き落とし記入データです。\r"
    "直接削除することは出来ません。修正したい場合は買い物情報を修正してください。";
constexpr const char* kOldWithdrawalDeleteQuestion =
    "この行はv2.22以前のOrza家計簿で記入されたクレジットカード\r"
    "引き落とし記入データです。削除しても再生しませんがよろしいですか？";
constexpr const char* kAutoFillDeleteQuestion = "この行は自動記入のデータです。削除しても再生しませんがよろしいですか？";

// The button set is the sum of three flags, so the dialog offers Yes, No and Help together.
constexpr int kYesNoHelp = Btn::Yes + Btn::No + Btn::Help;

// Builds the question for a card purchase settled the old way, naming the edited field twice: once
// where it says what changing it does, and once in the closing question.
std::string OldCardQuestion(const char* field)
{
    return std::string(kOldCardQuestionHead) + field + kOldCardQuestionTail + field + "の変更を行いますか？";
}

// The cells of the grid are HTML, so their editors carry < and > escaped.
std::string Unescape(std::string text)
{
    // The search restarts just past the inserted text, so a replaced "<" or ">" is never scanned
    // again. For example, "&lt;b&gt;" becomes "<b>".
    for (const auto& [from, to] : {std::pair<std::string_view, std::string_view>{"&lt;", "<"}, {"&gt;", ">"}}) {
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    }
    return text;
}

// Line breaks and other control characters in a shop or description would
// break the grid's one-line cells and the list files.
std::string BlankControls(std::string text)
{
    // Each byte below 32 becomes a space, so the string keeps its length. Multibyte characters are
    // left as they are, because their bytes are all 32 or above when read as unsigned.
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 32)
            c = ' ';
    }
    return text;
}

bool IsTaxKey(std::string_view text)
{
    // Accepts the half-width and the full-width letter T in either case.
    return text == "T" || text == "t" || text == "Ｔ" || text == "ｔ";
}

// "8", "5.5": the tax rate as the description shows it.
std::string PlainNumber(double value)
{
    char buffer[32];
    // "%.10g" drops trailing zeros, so a rate of 8.0 prints "8" and 5.5 prints "5.5".
    std::snprintf(buffer, sizeof buffer, "%.10g", value);
    return buffer;
}

// Returns 10 to the power of digits, capped at 10^9 so the factor cannot overflow. For example, 2
// gives 100, 12 gives 1000000000, and 0 or a negative count gives 1.
Amount PowerOfTen(int digits)
{
    Amount factor = 1;
    for (int i = 0; i < digits && i < 9; ++i)
        factor *= 10;
    return factor;
}

} // namespace

// Returns the day count of the typed date, or 0 when the text is not a date. Callers treat 0 as
// "no date typed". A bare value up to 100 is a day of the shown month. Above that, the last two
// digits are the day and the rest is the month, or the year and month when the rest is 101 or
// more. For example, with March 2024 shown, "15" gives 15 March, "412" gives 12 April, and
// "240412" or "24/4/12" gives 12 April 2024.
double ParseLedgerDate(std::string_view text, int year, int month)
{
    // Slashed forms are read as the digits they stand for, so that both
    // spellings follow the same rules.
    long long v = 0;
    if (text.find('/') != std::string_view::npos) {
        std::vector<long long> parts;
        std::size_t start = 0;
        while (true) {
            const std::size_t end = text.find('/', start);
            const std::string_view part = text.substr(start, end == std::string_view::npos ? end : end - start);
            // Every slash-separated part must be one to four plain digits. An empty part, such as
            // the one left by a trailing slash, rejects the whole text.
            if (part.empty() || part.size() > 4 || part.find_first_not_of("0123456789") != std::string_view::npos)
                return 0;
            parts.push_back(std::stoll(std::string(part)));
            if (end == std::string_view::npos)
                break;
            start = end + 1;
        }
        // Two parts read as month/day and three as year/month/day. The month and day must each be
        // under 100 so the packed number keeps them apart.
        if (parts.size() == 2 && parts[1] < 100)
            v = parts[0] * 100 + parts[1];
        else if (parts.size() == 3 && parts[1] < 100 && parts[2] < 100)
            v = parts[0] * 10000 + parts[1] * 100 + parts[2];
        else
            return 0;
    } else {
        // A leading minus passes this check, but it yields a negative value, which later fails the
        // day test and returns 0.
        const std::string_view digits = text.substr(text.starts_with('-') ? 1 : 0);
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos)
            return 0;
        v = std::stoll(std::string(text));
    }

    long long y = year;
    long long m = month;
    long long d = 0;
    if (v < 101) {
        d = v;
    } else {
        m = v / 100;
        d = v % 100;
        // A two-digit year is taken as 20xx, so "240412" gives year 24, which becomes 2024.
        if (m >= 101) {
            y = v / 10000;
            if (y < 100)
                y += 2000;
            m = (v / 100) % 100;
        }
    }
    // A year or month out of range falls back to the shown one rather than failing. For example,
    // "1315" in March keeps March and gives the 15th. Only an impossible day rejects the text.
    if (y < 2000 || y > 2099)
        y = year;
    if (m < 1 || m > 12)
        m = month;
    const int yi = static_cast<int>(y);
    const int mi = static_cast<int>(m);
    if (d < 1 || d > DaysInMonth(yi, mi))
        return 0;
    return MonthDayCount(yi, mi, static_cast<int>(d));
}

// prompts may be null. The dialog helpers and the Beep in Undo check for that before they use it.
LedgerEditor::LedgerEditor(TORZA_Book& book, LedgerRows& rows, Prompts* prompts)
    : m_book(book), m_rows(rows), m_prompts(prompts)
{
}

int LedgerEditor::Ask(const std::string& text, int buttons, int helpContext)
{
    return LedgerAsk(m_prompts, text, buttons, helpContext);
}

// The text is copied into the result before the dialog shows, so the caller can still read it when
// there are no prompts.
void LedgerEditor::Show(CommitResult& result, const std::string& text, int helpContext)
{
    result.message = text;
    LedgerTell(m_prompts, text, MsgType::Error, helpContext);
}

std::string LedgerEditor::Key(std::string_view text) const
{
    // The key is the text cut by the IgnoreAfter option. Shops and descriptions are learned and
    // looked up under this key.
    return InputAssistKey(text, m_book.Options().IgnoreAfter);
}

// Adds the shop's key to the shop list unless the key is empty or the user once removed that shop.
// m_listsChanged is set only when the list really grew.
void LedgerEditor::LearnShop(const std::string& shop)
{
    const std::string key = Key(shop);
    if (key.empty())
        return;
    const auto& removed = m_book.RemovedShops();
    if (std::find(removed.begin(), removed.end(), key) != removed.end())
        return;
    if (m_book.ShopList().Add(key))
        m_listsChanged = true;
}

// Picks the date a blank row gets when no date is typed. If the shown month is not today's month,
// the row follows the entry above, or takes the first day of the shown month. Otherwise the rules
// prefer today, except where the row sits among entries already dated after today or in the middle
// of earlier entries. In those cases it takes the date of the entry above.
double LedgerEditor::AutomaticDate(int row, int column, std::string_view shop) const
{
    const TORZA_Month* shown = m_rows.Month();
    const TORZA_Item* above = m_rows.Entry(row - 1);
    const double today = m_book.Today();
    if (shown && YearMonthOfDay(today) != TYearMonth{shown->Year(), shown->Month()})
        return above ? above->Date() : MonthDayCount(shown->Year(), shown->Month(), 1);
    if (!above)
        return today;
    if (above->Date() > today)
        return above->Date();
    if (!m_rows.Object(row + 1))
        return today;
    if (m_rows.IsBlank(row + 1) || m_rows.DateAt(row + 1) > today) {
        // The row ends the entries up to today: the user most likely goes on
        // with the purchase above when it names the same shop.
        if (column == kColShop)
            return above->Shop() == shop ? above->Date() : today;
        if (column == kColContent)
            return above->Shop().empty() ? today : above->Date();
        return today;
    }
    return above->Date();
}

// Sums the expenses of the consecutive entries just above the row that share its shop and date.
// The walk stops at a receipt header, at another shop or date, or at an earlier tax row, and then
// applies the tax rate. For example, 1000 and 500 at a rate of 10 give 150. llround rounds halves
// away from zero.
Amount LedgerEditor::TaxOfRowsAbove(int row, const std::string& shop, double date) const
{
    Amount sum = 0;
    for (int r = row - 1; r >= 0; --r) {
        const TORZA_Item* entry = m_rows.Entry(r);
        if (!entry || entry->IsGroupHeader() || entry->Shop() != shop || entry->Date() != date
            || entry->Content().find(kTaxContent) != std::string::npos)
            break;
        sum = SaturatingAdd(sum, entry->ExpenseAmount());
    }
    const long double tax = static_cast<long double>(sum) * m_book.Options().TaxRate / 100.0L;
    return static_cast<Amount>(std::llround(tax));
}

// Returns the row the cursor moves to and sets nextColumn to its column. The path follows the
// usual typing order: date, shop, description, amount, then classification and account where these
// still need filling in. When the row below starts empty and this row continues the shop above,
// the cursor jumps to the next row's shop or description cell, depending on IANAS.
int LedgerEditor::Advance(int row, int column, int& nextColumn) const
{
    const TORZA_Item* entry = m_rows.Object(row);
    nextColumn = column;
    if (!entry)
        return row;
    const TORZA_Item* above = m_rows.Entry(row - 1);
    const TORZA_Item* below = m_rows.Object(row + 1);
    const bool ianas = m_book.Options().IANAS;
    // continuing means the entry carries on a purchase at the shop above, and the row below has
    // not started a shop of its own.
    const bool continuing = below && below->Shop().empty() && !entry->Shop().empty() && above
                         && above->Shop() == entry->Shop();
    // cash is an entry paid from the book's first account rather than a card. Only cash rows are
    // sent to the account cell after the amount or classification.
    const bool cash = !entry->Card() && entry->Account() && entry->Account() == m_book.Accounts().First();
    const bool sameAsAbove =
        above && above->Account() == entry->Account() && above->Card() == entry->Card();
    const bool classified = m_book.Classifications().FindById(entry->ClassificationId()) != nullptr;
    auto nextRow = [&](int col) {
        nextColumn = col;
        return row + 1;
    };
    auto same = [&](int col) {
        nextColumn = col;
        return row;
    };
    switch (column) {
    case kColDate:
        return same(kColShop);
    case kColShop:
        return same(kColContent);
    case kColContent:
        return same(entry->IncomeAmount() != 0 ? kColIncome : kColExpense);
    case kColIncome:
    case kColExpense:
        if (!classified)
            return same(kColClassification);
        if (continuing)
            return nextRow(ianas ? kColShop : kColContent);
        if (!cash)
            return same(column == kColIncome ? kColAccount : kColClassification);
        return same(sameAsAbove ? kColClassification : kColAccount);
    case kColClassification:
        if (continuing)
            return nextRow(ianas ? kColShop : kColContent);
        return cash ? same(kColAccount) : nextRow(kColShop);
    case kColAccount:
        // On the last row the cursor stays in the account cell.
        if (!below)
            return same(kColAccount);
        if (!below->Shop().empty())
            return nextRow(kColContent);
        return nextRow(above && above->Shop() == entry->Shop() && !ianas ? kColContent : kColShop);
    default:
        return row;
    }
}

bool LedgerEditor::IsOldCardPurchase(const TORZA_Item& entry) const
{
    // A purchase still waiting for its payment entry has no settlement yet
    // either; only one that is not pending was settled the old way.
    return entry.CreditRole() == CreditKind::PendingPurchase && !m_book.IsPendingPurchase(entry.PurchaseId());
}

// Lists the enabled accounts first, then the enabled cards. Each choice points to exactly one of
// the two, and card names carry kCardChoicePrefix so both kinds can share one list.
std::vector<LedgerPaymentChoice> LedgerEditor::PaymentChoices() const
{
    std::vector<LedgerPaymentChoice> choices;
    const TORZA_Accounts& accounts = m_book.Accounts();
    for (int i = 0; i < accounts.Count(); ++i) {
        if (accounts[i].Enabled())
            choices.push_back({accounts[i].Name(), &accounts[i], nullptr});
    }
    const TORZA_CreditCards& cards = m_book.CreditCards();
    for (int i = 0; i < cards.Count(); ++i) {
        if (cards[i].Enabled())
            choices.push_back({std::string(kCardChoicePrefix) + cards[i].Name(), nullptr, &cards[i]});
    }
    return choices;
}

CommitResult LedgerEditor::CommitCell(int row, int column, std::string_view typed)
{
    // Only the typed columns, date through expense, go through text. Any other column returns the
    // cell's own position with nothing accepted.
    if (column < kColDate || column > kColExpense) {
        CommitResult result;
        result.newRow = row;
        result.newColumn = column;
        return result;
    }
    return Commit(row, column, typed, {});
}

CommitResult LedgerEditor::CommitCalculatedAmount(int row, int column, Amount amount)
{
    // A calculated amount only makes sense in an amount column. Anywhere else it falls back to an
    // ordinary commit of empty text.
    if (column != kColIncome && column != kColExpense)
        return CommitCell(row, column, {});
    Picked picked;
    picked.calculated = true;
    picked.amount = amount;
    return Commit(row, column, {}, picked);
}

CommitResult LedgerEditor::CommitClassification(int row, int classificationId)
{
    Picked picked;
    picked.classificationId = classificationId;
    return Commit(row, kColClassification, {}, picked);
}

CommitResult LedgerEditor::CommitAccount(int row, TORZA_Account* account, TORZA_CreditCard* card)
{
    Picked picked;
    picked.account = account;
    picked.card = card;
    return Commit(row, kColAccount, {}, picked);
}

// What a commit works on: the row, what was typed (fitted), and the entry as
// the row shows it.
struct LedgerEditor::CommitContext {
    int row = 0;
    int column = 0;
    std::string text;
    bool blank = false;
    // Null on the blank row, so ApplyCell creates a new entry from a copy of current instead of
    // editing one.
    TORZA_Item* entry = nullptr;    // the live entry; null on the blank row
    const TORZA_Item* current = nullptr; // the row's object (the blank row's template)
    const TORZA_Item* above = nullptr;
    TORZA_Month* shown = nullptr;
    // The credit-card role of the row. Several steps refuse or ask before they change
    // card-generated entries.
    CreditKind kind = CreditKind::Ordinary;
    CommitResult result;
};

// What one column's step made of the typed text: an edit with its flags, no
// change (the cursor moves on), or a refusal (the cell stays).
struct LedgerEditor::CellEdit {
    enum class Outcome { Edit, Unchanged, Refused };
    Outcome outcome = Outcome::Edit;
    TORZA_ItemEditRec edit;
    std::uint16_t flags = 0;
    // Set only when the description step took labels out of the text. ApplyCell then stores them
    // on the written entry.
    std::optional<TORZA_Labels> labels;
    // The amount expression as typed, kept for KeepFormula. It is empty when nothing was typed.
    std::string formula;
};

CommitResult LedgerEditor::Commit(int row, int column, std::string_view typed, const Picked& picked)
{
    CommitContext ctx;
    ctx.row = row;
    ctx.column = column;
    ctx.result.newRow = row;
    ctx.result.newColumn = column;
    TORZA_Item* object = m_rows.Object(row);
    ctx.shown = m_rows.Month();
    // There is nothing to edit without a row object and a shown month. Columns past the account
    // cell do not exist here.
    if (!object || !ctx.shown || column < kColDate || column > kColAccount)
        return ctx.result;
    // An entry is paid from exactly one account or card, and files under a
    // classification the book has (or none).
    if (column == kColAccount && (picked.account == nullptr) == (picked.card == nullptr))
        return ctx.result;
    if (column == kColClassification && picked.classificationId != -1
        && !m_book.Classifications().FindById(picked.classificationId))
        return ctx.result;

    // What is saved is CP932; fitting here makes the cell show what a reload
    // will give back.
    ctx.text = FitToCp932(typed);
    // Text handed back as the editor showed it is the stored text, even when
    // that holds "&lt;" literally: only what was typed or chosen is unescaped.
    if ((column == kColShop || column == kColContent) &&
        ctx.text != LedgerCells(m_book, m_rows).EditText(row, column))
        ctx.text = BlankControls(Unescape(std::move(ctx.text)));
    // Clears any earlier request to keep a blank row after an entry. ApplyCell sets it again only
    // when this commit needs one.
    m_rows.SetPendingBlankAfter(nullptr);

    ctx.blank = m_rows.IsBlank(row);
    ctx.entry = ctx.blank ? nullptr : object;
    ctx.current = object;
    ctx.above = m_rows.Entry(row - 1);
    ctx.kind = object->CreditRole();
    if (!CellMayChange(ctx))
        return ctx.result;

    // Every step starts from a full copy of the entry's fields. Fields the column does not touch
    // are carried through unchanged, and the flags name what ApplyCell should actually write.
    CellEdit cell = StartEdit(*object);
    switch (column) {
    case kColDate: DateStep(ctx, cell); break;
    case kColShop: ShopStep(ctx, cell); break;
    case kColContent: ContentStep(ctx, cell); break;
    case kColIncome:
    case kColExpense: AmountStep(ctx, picked, cell); break;
    case kColClassification: ClassificationStep(picked, cell); break;
    case kColAccount: AccountStep(ctx, picked, cell); break;
    default: cell.outcome = CellEdit::Outcome::Unchanged; break;
    }
    if (cell.outcome == CellEdit::Outcome::Refused)
        return ctx.result;
    if (cell.outcome == CellEdit::Outcome::Unchanged) {
        ctx.result.newRow = Advance(row, column, ctx.result.newColumn);
        return ctx.result;
    }

    // Done after the column step, so the row's date and shop defaults see what was typed.
    if (ctx.blank)
        FillBlankRow(ctx, cell);
    // Typing T in the description turns the row into the tax line for the receipt above. This
    // happens before LearnFromContent, so it is the tax description that is learned.
    if (column == kColContent && IsTaxKey(ctx.text))
        WriteTaxOfReceipt(ctx, cell);
    if (column == kColContent)
        LearnFromContent(cell);
    if (column == kColClassification)
        LearnClassification(cell);
    return ApplyCell(ctx, cell);
}

// Entries of an installment group may change only their description, their classification and, for
// a group member, their shop. A receipt header (the total line) may change only its date, shop and
// account, because those apply to the whole receipt.
bool LedgerEditor::CellMayChange(CommitContext& ctx)
{
    const TORZA_Item& current = *ctx.current;
    const int column = ctx.column;
    if (current.GroupId() != 0 && current.InstallmentCount() > 0 && column != kColContent
        && column != kColClassification && !(column == kColShop && current.IsGroupMember())) {
        Show(ctx.result, kInstallmentEditError, 0);
        return false;
    }
    if (current.IsGroupHeader() && column != kColDate && column != kColShop && column != kColAccount) {
        Show(ctx.result, kReceiptTotalEditError, 0);
        return false;
    }
    return true;
}

LedgerEditor::CellEdit LedgerEditor::StartEdit(const TORZA_Item& current)
{
    CellEdit cell;
    cell.edit.Date = current.Date();
    cell.edit.Shop = current.Shop();
    cell.edit.Content = current.Content();
    cell.edit.IncomeAmount = current.IncomeAmount();
    cell.edit.ExpenseAmount = current.ExpenseAmount();
    cell.edit.ClassificationId = current.ClassificationId();
    cell.edit.Account = current.Account();
    cell.edit.Card = current.Card();
    return cell;
}

// A text that is not a date leaves an existing entry alone. On the blank row it still creates the
// entry, with AutomaticDate's choice of date.
void LedgerEditor::DateStep(CommitContext& ctx, CellEdit& cell)
{
    using Outcome = CellEdit::Outcome;
    const TORZA_Item& current = *ctx.current;
    const double date = ParseLedgerDate(ctx.text, ctx.shown->Year(), ctx.shown->Month());
    bool changed = false;
    if (date == 0) {
        if (ctx.blank) {
            cell.edit.Date = AutomaticDate(ctx.row, ctx.column, {});
            changed = true;
        }
    } else if (date != current.Date()) {
        if (!ctx.blank) {
            // A negative SettlementId marks a withdrawal recorded the old way. Its date may not
            // change, and neither may the date of a generated card payment.
            if (current.SettlementId() < 0) {
                Show(ctx.result, kOldWithdrawalDateError, kHelpCardEntries);
                cell.outcome = Outcome::Refused;
                return;
            }
            if (IsGeneratedPayment(ctx.kind)) {
                Show(ctx.result, kWithdrawalDateError, kHelpCardEntries);
                cell.outcome = Outcome::Refused;
                return;
            }
            // Old-style card purchases and auto-filled entries may change their date only after
            // the user agrees. The Ask calls run only when their condition holds, so at most the
            // questions that apply are shown.
            if ((IsOldCardPurchase(current)
                 && Ask(OldCardQuestion("日付"), kYesNoHelp, kHelpCardEntries) != Mr::Yes)
                || (current.AutoFillId() >= 1 && Ask(kAutoFillDateQuestion, Btn::YesNo, 0) != Mr::Yes)) {
                cell.outcome = Outcome::Refused;
                return;
            }
        }
        // A month whose file could not be read takes nothing: what went
        // there could never be saved.
        if (const TORZA_Month* target = m_book.GetMonthOf(date); target && target->FileUnreadable()) {
            Show(ctx.result, kUnreadableMonthMessage, 0);
            cell.outcome = Outcome::Refused;
            return;
        }
        cell.edit.Date = date;
        changed = true;
        // The balloon only tells the user that the new row repeats the date above; it does not
        // stop the edit.
        if (ctx.blank && ctx.above && ctx.above->Date() == date)
            ctx.result.balloon = kSameDateBalloon;
    }
    if (changed)
        cell.flags |= kEditDate;
    else
        cell.outcome = Outcome::Unchanged;
}

void LedgerEditor::ShopStep(CommitContext& ctx, CellEdit& cell)
{
    std::string& text = ctx.text;
    cell.flags |= kEditShop;
    if (ctx.blank && ctx.above && !text.empty() && ctx.above->Shop() == text)
        ctx.result.balloon = kSameStoreBalloon;
    // An empty shop on the blank row repeats the shop of the entry above.
    if (ctx.blank && text.empty() && ctx.above)
        text = ctx.above->Shop();
    // An empty shop on an entry that has none still counts as a change. This way Enter in an empty
    // shop cell of the blank row still creates the entry. LearnShop ignores the empty key.
    const bool changed = text != ctx.current->Shop() || (text.empty() && ctx.current->Shop().empty());
    cell.edit.Shop = text;
    if (changed)
        LearnShop(text);
    else
        cell.outcome = CellEdit::Outcome::Unchanged;
}

void LedgerEditor::ContentStep(CommitContext& ctx, CellEdit& cell)
{
    cell.flags |= kEditContent;
    if (ctx.text == ctx.current->Content()) {
        cell.outcome = CellEdit::Outcome::Unchanged;
        return;
    }
    // A copy goes to TakeFromDescription, and the text as it stands afterwards is stored as the
    // description.
    std::string content = ctx.text;
    cell.labels.emplace(m_book.Labels().TakeFromDescription(content));
    cell.edit.Content = std::move(content);
}

void LedgerEditor::AmountStep(CommitContext& ctx, const Picked& picked, CellEdit& cell)
{
    using Outcome = CellEdit::Outcome;
    const TORZA_Item& current = *ctx.current;
    // The calculator's amount bypasses text parsing. A typed amount loses its thousands
    // separators, and then any leading "=".
    std::string expression = picked.calculated ? std::string() : StripThousandsSeparators(ctx.text);
    if (expression.starts_with('='))
        expression.erase(0, 1);
    Amount amount = picked.amount;
    // When nothing but spaces was typed, no expression is evaluated and amount keeps
    // picked.amount.
    const bool empty = expression.find_first_not_of(" \t") == std::string::npos;
    // A mistyped formula must not wipe the amount the user had: the cell
    // keeps it and nothing is written.
    if (!empty && !EvaluateAmountExpression(expression, amount)) {
        Show(ctx.result, kBadExpressionError, 0);
        cell.outcome = Outcome::Refused;
        return;
    }
    const TORZA_Currency* currency = current.Currency();
    // Typed amounts count in minor units with UseDecimalPoint; the
    // calculator's value is in currency units already.
    if (m_book.Options().UseDecimalPoint && currency && !picked.calculated)
        amount = DivRoundHalfEven(amount, PowerOfTen(currency->Digits()));
    amount = RoundEntryAmount(currency, amount);
    const bool income = ctx.column == kColIncome;
    const Amount other = income ? current.ExpenseAmount() : current.IncomeAmount();
    // A zero typed into one amount column does not wipe the amount in the other. For example,
    // typing 0 as income on an entry with an expense of 500 changes nothing.
    if (amount == 0 && other != 0) {
        cell.outcome = Outcome::Unchanged;
        return;
    }
    // An entry holds only one of the two amounts; the column typed into decides which one is kept.
    cell.edit.IncomeAmount = income ? amount : 0;
    cell.edit.ExpenseAmount = income ? 0 : amount;
    if (cell.edit.IncomeAmount == current.IncomeAmount() && cell.edit.ExpenseAmount == current.ExpenseAmount()) {
        cell.outcome = Outcome::Unchanged;
        return;
    }
    // The checks run in order for existing entries. Old-style withdrawals ask first, lump-sum card
    // payments are refused, revolving payments are refused with a warning, and old-style card
    // purchases ask.
    if (!ctx.blank) {
        if (current.SettlementId() < 0
            && Ask(kOldWithdrawalAmountQuestion, kYesNoHelp, kHelpCardEntries) != Mr::Yes) {
            cell.outcome = Outcome::Refused;
            return;
        }
        if (ctx.kind == CreditKind::LumpSumPayment) {
            Show(ctx.result, kWithdrawalAmountError, kHelpCardEntries);
            cell.outcome = Outcome::Refused;
            return;
        }
        if (IsRevolvingPayment(ctx.kind)) {
            // The revolving repayment window takes over from here.
            Show(ctx.result, kRevolvingAmountWarning, 0);
            cell.outcome = Outcome::Refused;
            return;
        }
        if (IsOldCardPurchase(current) && Ask(OldCardQuestion("金額"), kYesNoHelp, kHelpCardEntries) != Mr::Yes) {
            cell.outcome = Outcome::Refused;
            return;
        }
    }
    cell.flags |= kEditAmounts;
    cell.formula = empty ? std::string() : expression;
}

void LedgerEditor::ClassificationStep(const Picked& picked, CellEdit& cell)
{
    cell.edit.ClassificationId = picked.classificationId;
    cell.flags |= kEditClassification;
}

void LedgerEditor::AccountStep(CommitContext& ctx, const Picked& picked, CellEdit& cell)
{
    const TORZA_Item& current = *ctx.current;
    // Picking the payment the entry already has is no change, and the cursor simply moves on.
    if (picked.account == current.Account() && picked.card == current.Card()) {
        cell.outcome = CellEdit::Outcome::Unchanged;
        return;
    }
    if (!ctx.blank) {
        if ((IsGeneratedPayment(ctx.kind)
             && Ask(kWithdrawalAccountQuestion, kYesNoHelp, kHelpCardEntries) != Mr::Yes)
            || (IsOldCardPurchase(current)
                && Ask(OldCardQuestion("口座"), kYesNoHelp, kHelpCardEntries) != Mr::Yes)) {
            cell.outcome = CellEdit::Outcome::Refused;
            return;
        }
    }
    cell.edit.Account = picked.account;
    cell.edit.Card = picked.card;
    cell.flags |= kEditPayment;
}

// Completes a new entry made from the blank row. It gets a date if none was typed. Unless IANAS is
// on, a row continuing the purchase above (same or later date) also takes that entry's shop and
// payment when its own shop is empty. If the shop was just typed to match the entry above, the row
// takes that entry's payment.
void LedgerEditor::FillBlankRow(const CommitContext& ctx, CellEdit& cell)
{
    TORZA_ItemEditRec& edit = cell.edit;
    if (!(cell.flags & kEditDate)) {
        edit.Date = AutomaticDate(ctx.row, ctx.column, edit.Shop);
        cell.flags |= kEditDate;
    }
    const TORZA_Item* above = ctx.above;
    if (m_book.Options().IANAS || !above || above->Date() > edit.Date)
        return;
    if (!above->Shop().empty() && edit.Shop.empty() && ctx.column >= kColShop
        && ctx.column <= kColClassification) {
        edit.Shop = above->Shop();
        edit.Account = above->Account();
        edit.Card = above->Card();
        cell.flags |= kEditShop | kEditPayment;
    } else if (ctx.column == kColShop && above->Shop() == edit.Shop) {
        edit.Account = above->Account();
        edit.Card = above->Card();
        cell.flags |= kEditPayment;
    }
}

void LedgerEditor::WriteTaxOfReceipt(const CommitContext& ctx, CellEdit& cell)
{
    const double rate = m_book.Options().TaxRate;
    const TORZA_Currency* currency = ctx.current->Currency();
    // The tax is computed from the rows above that share the edit's shop and date, then rounded
    // for the currency. A row for a tax rate of 8 reads "消費税(8%)".
    cell.edit.ExpenseAmount = RoundEntryAmount(currency, TaxOfRowsAbove(ctx.row, cell.edit.Shop, cell.edit.Date));
    cell.edit.IncomeAmount = 0;
    cell.edit.Content = std::string(kTaxContent) + "(" + PlainNumber(rate) + "%)";
    cell.flags |= kEditAmounts;
}

// A description mapped before sets the classification from the map. A new one takes the
// classification Suggest offers, if any, and is then stored in the map unless its key is empty or
// the user removed it. The map keeps the classification the edit holds at that point, even when
// nothing was suggested.
void LedgerEditor::LearnFromContent(CellEdit& cell)
{
    TORZA_ItemEditRec& edit = cell.edit;
    const std::string key = Key(edit.Content);
    auto& map = m_book.DescriptionMap();
    if (const std::int32_t* known = map.Find(key)) {
        edit.ClassificationId = *known;
        cell.flags |= kEditClassification;
    } else {
        if (const TORZA_Classification* suggested = m_book.Classifications().Suggest(edit.Content)) {
            edit.ClassificationId = suggested->Id();
            cell.flags |= kEditClassification;
        }
        const auto& removed = m_book.RemovedComments();
        if (!key.empty() && std::find(removed.begin(), removed.end(), key) == removed.end()) {
            map.SetValue(key, edit.ClassificationId);
            m_listsChanged = true;
        }
    }
    // A description typed before brings back its amount.
    if (edit.IncomeAmount == 0 && edit.ExpenseAmount == 0) {
        if (const TORZA_Item* like =
                m_book.LastEntryLike(YearMonthOfDay(edit.Date), edit.Shop, edit.Content, edit.Date)) {
            edit.IncomeAmount = like->IncomeAmount();
            edit.ExpenseAmount = like->ExpenseAmount();
            cell.flags |= kEditAmounts;
        }
    }
}

void LedgerEditor::LearnClassification(const CellEdit& cell)
{
    // The next time this description is typed, it files the same way.
    const std::string key = Key(cell.edit.Content);
    const auto& removed = m_book.RemovedComments();
    auto& map = m_book.DescriptionMap();
    const std::int32_t* known = map.Find(key);
    // The map is written only when the key is new or maps elsewhere, so m_listsChanged stays false
    // when nothing changed.
    if (!key.empty() && std::find(removed.begin(), removed.end(), key) == removed.end()
        && (!known || *known != cell.edit.ClassificationId)) {
        map.SetValue(key, cell.edit.ClassificationId);
        m_listsChanged = true;
    }
}

CommitResult LedgerEditor::ApplyCell(CommitContext& ctx, CellEdit& cell)
{
    const int row = ctx.row;
    const int column = ctx.column;
    CommitResult& result = ctx.result;
    TORZA_Item* entry = ctx.entry;
    const TORZA_ItemEditRec& edit = cell.edit;
    // A blank row stays under the entry when the edit came from the blank row, or when the next
    // row is blank already.
    const bool keepBlankBelow = ctx.blank || (m_rows.Object(row + 1) && m_rows.IsBlank(row + 1));
    // A new row that is not dated before the entry above is written next to it through anchor.
    // Otherwise the book places it by date alone.
    const TORZA_Item* anchor = ctx.blank && ctx.above && ctx.above->Date() <= edit.Date ? ctx.above : nullptr;
    const double oldDate = ctx.current->Date();

    // All writes of this commit, including a transfer pairing accepted in OfferTransfer, fall into
    // this one undo step.
    UndoScope step(m_book);
    TORZA_Item* written = nullptr;
    // Date, shop and payment are shared by a whole receipt. A header always applies them to the
    // receipt, and a member does so only when the user answers yes.
    const bool receiptColumn = column == kColDate || column == kColShop || column == kColAccount;
    if (entry && receiptColumn
        && (entry->IsGroupHeader()
            || (entry->IsGroupMember() && Ask(kApplyToReceiptQuestion, Btn::YesNo, 0) == Mr::Yes))) {
        // The engine records every entry of the receipt itself.
        written = m_book.ApplyEdit(entry, nullptr, true, edit, cell.flags);
    } else {
        if (entry)
            step.Before(*entry);
        // For the blank row, the book gets its own copy of the template to fill in.
        written = m_book.ApplyEdit(entry, anchor, false, edit, cell.flags,
                                   ctx.blank ? std::make_unique<TORZA_Item>(*ctx.current) : nullptr);
        if (written) {
            if (cell.labels)
                written->SetLabels(*cell.labels);
            if (cell.flags & kEditAmounts && (column == kColIncome || column == kColExpense))
                KeepFormula(*written, column, cell.formula);
            step.After(*written);
        }
    }
    if (!written)
        return result;
    result.accepted = true;
    if (keepBlankBelow)
        m_rows.SetPendingBlankAfter(written);
    // A date moved before the first recorded month extends that start. This happens only when a
    // start has been set.
    if (edit.Date != oldDate) {
        const TYearMonth ym = YearMonthOfDay(written->Date());
        if (m_book.RecordedStart().IsSet() && ym < m_book.RecordedStart())
            m_book.ExtendRecordedStart(ym);
    }
    // Rebuilds the shown month's rows, so the written entry may now sit at a different row.
    m_rows.RefreshMonth(ctx.shown, row);

    const int newRow = m_rows.RowOf(written);
    if (newRow < 0) {
        // The entry moved to another month; the caller shows it there.
        result.newRow = -1;
        result.newColumn = column;
        return result;
    }

    // Only a change of amount can make two neighbouring rows mirror each other.
    if ((cell.flags & kEditAmounts) && (column == kColIncome || column == kColExpense))
        OfferTransfer(newRow, result, step);
    // The row is looked up again because an accepted transfer refreshes the month. If the entry
    // can no longer be found, newRow is used instead.
    const int at = m_rows.RowOf(written);
    result.newRow = Advance(at < 0 ? newRow : at, column, result.newColumn);
    return result;
}

void LedgerEditor::KeepFormula(TORZA_Item& written, int column, const std::string& formula) const
{
    // A formula is kept only when it says more than the amount it gave.
    Amount shownAmount = column == kColIncome ? written.IncomeAmount() : written.ExpenseAmount();
    // With UseDecimalPoint the formula was typed in minor units, so the stored amount is scaled
    // back up before the two are compared. For example, "1000+200" is kept beside 1200, while a
    // plain "1200" is dropped.
    if (m_book.Options().UseDecimalPoint && written.Currency())
        shownAmount = SaturatingMul(shownAmount, PowerOfTen(written.Currency()->Digits()));
    const std::string stored = formula != FormatAmount(shownAmount) ? formula : std::string();
    if (column == kColIncome)
        written.SetIncomeFormula(stored);
    else
        written.SetExpenseFormula(stored);
}

// Offers to file this row and the one above as a transfer between accounts. This happens only when
// one row's income equals the other's expense, the book has a transfer classification pair, and
// the user agrees. The offer is skipped when both rows already belong to classifications left out
// of analysis. Each row gets the matching side of the pair, and an empty description becomes
// "口座移動".
void LedgerEditor::OfferTransfer(int row, CommitResult& result, UndoScope& step)
{
    TORZA_Item* entry = m_rows.Entry(row);
    TORZA_Item* above = m_rows.Entry(row - 1);
    if (!entry || !above)
        return;
    const bool matches = (entry->IncomeAmount() > 0 && above->ExpenseAmount() == entry->IncomeAmount())
                      || (entry->ExpenseAmount() > 0 && above->IncomeAmount() == entry->ExpenseAmount());
    if (!matches)
        return;
    TORZA_Classifications& classifications = m_book.Classifications();
    const TORZA_Classification* mine = classifications.FindById(entry->ClassificationId());
    const TORZA_Classification* theirs = classifications.FindById(above->ClassificationId());
    // Two entries both filed away from analysis already say what they are.
    if (mine && theirs && !mine->EffectiveAnalysisTarget() && !theirs->EffectiveAnalysisTarget())
        return;
    const auto [incoming, outgoing] = classifications.TransferPair();
    if (!incoming || !outgoing)
        return;
    if (Ask(kTransferQuestion, kYesNoHelp, kHelpTransfer) != Mr::Yes)
        return;

    // Part of the commit's undo step: one Ctrl+Z takes back both.
    auto file = [&](TORZA_Item* item, const TORZA_Classification* side) {
        TORZA_ItemEditRec edit;
        edit.ClassificationId = side->Id();
        edit.Content = item->Content().empty() ? std::string(kTransferContent) : item->Content();
        return step.Apply(item, nullptr, edit, kEditClassification | kEditContent);
    };
    // The side each row gets follows which one has the income. For example, an entry with income
    // 5000 under an expense of 5000 gets the incoming classification, and the row above gets the
    // outgoing one.
    const bool entryIncoming = entry->IncomeAmount() > 0;
    // Two rows on the same payment cannot be a real transfer, so the final message asks the user
    // to correct one of them.
    const bool sameAccount = entry->Account() == above->Account() && entry->Card() == above->Card();
    file(entry, entryIncoming ? incoming : outgoing);
    file(above, entryIncoming ? outgoing : incoming);
    m_rows.RefreshMonth(m_rows.Month(), row);
    const std::string message = sameAccount ? kTransferSameAccountWarning : kTransferDone;
    result.message = message;
    if (m_prompts)
        m_prompts->MessageDialog(message, MsgType::Warning, Btn::OK + Btn::Help, 0, kHelpTransfer);
}

// Returns true only when an entry was deleted. Auto-filled entries still due, receipt totals
// (except pending card purchases), installment groups and generated card payments are refused. The
// other card and auto-fill kinds ask their own questions first.
bool LedgerEditor::DeleteRow(int row)
{
    TORZA_Month* shown = m_rows.Month();
    TORZA_Item* entry = m_rows.Entry(row);
    // The blank row or a placeholder has nothing to delete. The month is still refreshed, and
    // false is returned.
    if (!entry || m_rows.IsPlaceholder(row)) {
        m_rows.RefreshMonth(shown, row);
        return false;
    }
    CommitResult ignored;
    const CreditKind kind = entry->CreditRole();
    if (entry->AutoFillId() > 0 && entry->Date() > m_book.Today() && !IsGeneratedPayment(kind)) {
        Show(ignored, kFutureAutoFillDeleteError, kHelpCardEntries);
        return false;
    }
    if (entry->IsGroupHeader() && kind != CreditKind::PendingPurchase) {
        Show(ignored, kReceiptTotalDeleteError, 0);
        return false;
    }
    if (entry->GroupId() != 0 && entry->InstallmentCount() > 0) {
        Show(ignored, kInstallmentEditError, 0);
        return false;
    }
    // asked records that a specific question was answered yes, so the generic delete question is
    // not asked again.
    bool asked = false;
    auto confirm = [&](const char* question) {
        asked = true;
        return Ask(question, kYesNoHelp, kHelpCardEntries) == Mr::Yes;
    };
    switch (kind) {
    case CreditKind::SettledPurchase:
    case CreditKind::PendingPurchase:
        if (!confirm(IsOldCardPurchase(*entry) ? kOldCardPurchaseDeleteQuestion : kCardPurchaseDeleteQuestion))
            return false;
        break;
    case CreditKind::LumpSumPayment:
    case CreditKind::RevolvingAutoPayment:
        Show(ignored, kWithdrawalDeleteError, kHelpCardEntries);
        return false;
    case CreditKind::OldWithdrawal:
        if (!confirm(kOldWithdrawalDeleteQuestion))
            return false;
        break;
    default:
        break;
    }
    if (entry->AutoFillId() > 0 && !confirm(kAutoFillDeleteQuestion))
        return false;
    if (!asked && Ask(kDeleteRowQuestion, Btn::YesNo, 0) != Mr::Yes)
        return false;

    // The entry is recorded in the undo step before the book deletes it, so Undo can bring it
    // back.
    UndoScope(m_book).Before(*entry);
    m_book.Delete(entry);
    m_rows.RefreshMonth(shown, row);
    return true;
}

// Beeps when there is nothing to undo. After a successful undo the whole shown month is refilled,
// because an undo step may touch several rows.
bool LedgerEditor::Undo()
{
    if (!m_book.Undo()) {
        if (m_prompts)
            m_prompts->Beep();
        return false;
    }
    // Fill rebuilds every row from the book, so no row index kept from before the undo is still
    // valid.
    m_rows.Fill(m_rows.Month());
    return true;
}

} // namespace orza
