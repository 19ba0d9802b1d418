#pragma once
// Editing in the ledger grid without the grid: a committed cell text becomes
// an edit of the row's entry through the book engine (with the input aids:
// automatic date and shop, learned shops and descriptions, keyword
// classification, amount recall, consumption tax), and the row commands
// delete and undo. Every change is one undo step of the book.

#include "core/Amount.h"

#include <string>
#include <string_view>
#include <vector>

namespace orza {

class UndoScope;

class Prompts;
class LedgerRows;
class TORZA_Account;
class TORZA_Book;
class TORZA_CreditCard;
class TORZA_Item;

// Messages of the editor.
inline constexpr const char* kBadExpressionError = "数式が正しくありません。";
inline constexpr const char* kInstallmentEditError =
    "複数行にまたがる分割払いの場合、「お店」「内容」「費目」以外は直接編集できません。"
    "編集するためにはまずは分割払いをキャンセルしてください。";
inline constexpr const char* kReceiptTotalEditError =
    "この行は集計行です。「日付」「お店」「口座」以外は直接編集できません。"
    "編集は個別の記入行に対して行ってください。";
inline constexpr const char* kApplyToReceiptQuestion = "変更をレシート全体に適用しますか？";
inline constexpr const char* kDeleteRowQuestion =
    "この行を削除してもよろしいですか？\r(複数行を一括して削除したい場合は検索機能が便利です)";
inline constexpr const char* kWithdrawalAccountQuestion =
    "この行はクレジットカードの自動引き落し記入です。ここで引き落し口座を\r"
    "直接変更する事は可能ですが、あまりお勧めは出来ません。\r"
    "引き落とし口座の変更は「クレジットカード設定」タブから行うように\r"
    "して下さい。詳しくはヘルプを参照してください。\r口座の変更を行いますか？";
inline constexpr const char* kCardChoicePrefix = "★";
inline constexpr const char* kSameDateBalloon = "SameDateInput";
inline constexpr const char* kSameStoreBalloon = "SameStoreInput";
inline constexpr const char* kSameDateBalloonText =
    "同じ日付の入力を連続して行う場合、日付の入力は省略できます。";
inline constexpr const char* kSameStoreBalloonText =
    "同じお店の入力を連続して行う場合、お店の入力は省略して内容欄から記入できます。";
// Both balloons open the help page on typing a day's entries.
inline constexpr int kTypingHelpContext = 32;

struct CommitResult {
    // An entry was written (one undo step was recorded).
    bool accepted = false;
    // Where the cursor goes next: the advance after an accepted commit or a
    // commit that changed nothing; the edited cell after a refusal. newRow
    // is -1 when the entry moved out of the displayed month.
    int newRow = -1;
    int newColumn = -1;
    // The error or warning shown to the user, empty when none was.
    std::string message;
    // The ID of a balloon hint to show at the cell, empty when none.
    std::string balloon;
};

// An item of the account cell's drop-down list: an account, or a card.
struct LedgerPaymentChoice {
    std::string text;
    TORZA_Account* account = nullptr;
    TORZA_CreditCard* card = nullptr;
};

// The date a text typed into the date cell stands for, with (year, month) the
// displayed month: "15" is the day, "315" or "0315" month and day, "80315"
// and "20080315" year, month and day; "3/15" and "2008/3/15" are read as the
// same numbers. 0 when that day does not exist.
double ParseLedgerDate(std::string_view text, int year, int month);

class LedgerEditor {
public:
    // prompts may be null: questions are then answered with their first
    // button and errors are only returned.
    LedgerEditor(TORZA_Book& book, LedgerRows& rows, Prompts* prompts);

    // Commits the editor text of a cell of columns 0 to 4. The rows are
    // refilled afterwards (RefreshMonth) whenever an entry was written.
    CommitResult CommitCell(int row, int column, std::string_view text);
    // The calculator's result for an amount cell (column 3 or 4): taken as
    // the amount itself, with no formula remembered.
    CommitResult CommitCalculatedAmount(int row, int column, Amount amount);
    // The classification picked in the chooser for the row; the entry's
    // description is learned with it.
    CommitResult CommitClassification(int row, int classificationId);
    // The account or card picked from the drop-down list (exactly one of the
    // two is set); a card makes the entry a card purchase.
    CommitResult CommitAccount(int row, TORZA_Account* account, TORZA_CreditCard* card);

    // The drop-down list of the account cell: the enabled accounts by name,
    // then the enabled cards as "★" + name.
    std::vector<LedgerPaymentChoice> PaymentChoices() const;

    // The Delete command on a row, with its questions. True when an entry was
    // deleted; the rows are refilled either way.
    bool DeleteRow(int row);

    // Ctrl+Z: reverts the book's last undo step; beeps when there is none.
    bool Undo();

    // The cell the cursor goes to after the cell (row, column) was done
    // with; answers the row and sets nextColumn.
    int Advance(int row, int column, int& nextColumn) const;

    // Shop or description key learning changed a list (the drop-down list
    // must be refilled); reset by the caller.
    bool ListsChanged() const { return m_listsChanged; }
    void ResetListsChanged() { m_listsChanged = false; }

private:
    // What a commit carries besides the typed text.
    struct Picked {
        int classificationId = -1;
        TORZA_Account* account = nullptr;
        TORZA_CreditCard* card = nullptr;
        bool calculated = false;
        Amount amount = 0;
    };
    struct CommitContext;
    struct CellEdit;
    // A commit checks that the cell may change, lets its column's step turn
    // the text into an edit (or a refusal), adds what a new row and the
    // description learn, and applies the edit as one undo step.
    CommitResult Commit(int row, int column, std::string_view typed, const Picked& picked);
    bool CellMayChange(CommitContext& ctx);
    static CellEdit StartEdit(const TORZA_Item& current);
    void DateStep(CommitContext& ctx, CellEdit& cell);
    void ShopStep(CommitContext& ctx, CellEdit& cell);
    void ContentStep(CommitContext& ctx, CellEdit& cell);
    void AmountStep(CommitContext& ctx, const Picked& picked, CellEdit& cell);
    static void ClassificationStep(const Picked& picked, CellEdit& cell);
    void AccountStep(CommitContext& ctx, const Picked& picked, CellEdit& cell);
    void FillBlankRow(const CommitContext& ctx, CellEdit& cell);
    void WriteTaxOfReceipt(const CommitContext& ctx, CellEdit& cell);
    void LearnFromContent(CellEdit& cell);
    void LearnClassification(const CellEdit& cell);
    CommitResult ApplyCell(CommitContext& ctx, CellEdit& cell);
    void KeepFormula(TORZA_Item& written, int column, const std::string& formula) const;
    bool IsOldCardPurchase(const TORZA_Item& entry) const;
    int Ask(const std::string& text, int buttons, int helpContext);
    void Show(CommitResult& result, const std::string& text, int helpContext);
    double AutomaticDate(int row, int column, std::string_view shop) const;
    std::string Key(std::string_view text) const;
    void LearnShop(const std::string& shop);
    Amount TaxOfRowsAbove(int row, const std::string& shop, double date) const;
    void OfferTransfer(int row, CommitResult& result, UndoScope& step);

    TORZA_Book& m_book;
    LedgerRows& m_rows;
    Prompts* m_prompts;
    bool m_listsChanged = false;
};

} // namespace orza
