#pragma once
// The money transfer dialog without the window: what it proposes when it
// opens (values of the last used template, the date from the cursor row),
// the choice lists of each mode, the checks of OK and the writing of the
// entries as one undo step, with the template remembered in the book.

#include "core/Amount.h"
#include "core/OrzaMoneyTransfer.h"

#include <string>
#include <string_view>
#include <vector>

namespace orza {

class Prompts;
class LedgerRows;
class TORZA_Account;
class TORZA_Book;
class TORZA_CreditCard;
class TORZA_Item;

inline constexpr const char* kMoveMoneyCaption = "口座移動の入力";
inline constexpr const char* kTransferClassificationError =
    "口座移動の費目には[収支計算に使用されない]費目を指定してください";
inline constexpr const char* kTransferSameAccountError = "移動元と移動先の口座が同じです。";
inline constexpr const char* kTransferAmountError = "入力した金額が正しくありません";
inline constexpr const char* kTransferNotWrittenError = "口座移動を記入できませんでした。";
inline constexpr int kHelpMoveMoney = 310;

// An item of the source or destination list: an account, or a card shown as
// "★" + name.
struct TransferChoice {
    std::string text;
    TORZA_Account* account = nullptr;
    TORZA_CreditCard* card = nullptr;
    // The account's ID, or minus the card's ID.
    int Key() const;
};

// What the dialog shows and the user edits.
struct TransferValues {
    TransferMode mode = TransferMode::Normal;
    int source = 0;      // a choice key
    int destination = 0; // a choice key
    int sourceClassificationId = -1;
    int destinationClassificationId = -1;
    std::string sourceContent;
    std::string destinationContent;
    std::string amountText;
    double date = 0;
};

// The captions that depend on the mode.
struct TransferLabels {
    const char* source;
    const char* destination;
    const char* amount;
    // The destination's classification and description: a repayment writes
    // one entry only.
    bool destinationDetails;
};

class MoneyTransferEntry {
public:
    // The dialog opens only on a row with an object.
    static bool CanOpen(const LedgerRows& rows, int cursorRow);
    // The date proposed for a transfer written from the cursor row.
    static double ProposedDate(const LedgerRows& rows, int cursorRow, double today);
    // A decimal number of currency units; anything else is 0.
    static Amount ParseAmountText(std::string_view text);
    static TransferLabels Labels(TransferMode mode);

    // Reads the templates kept in the book. prompts may be null: questions
    // are then answered Yes and errors only returned.
    MoneyTransferEntry(TORZA_Book& book, LedgerRows& rows, int cursorRow, Prompts* prompts);

    TORZA_Book& Book() const { return m_book; }
    const TORZA_MoneyTransferList& Templates() const { return m_templates; }
    // Newest first, as the history box lists them.
    std::vector<const TORZA_MoneyTransfer*> History() const;

    // The repayment modes need a card to repay.
    bool RepaymentModesEnabled() const;
    std::vector<TransferChoice> SourceChoices(TransferMode mode) const;
    std::vector<TransferChoice> DestinationChoices(TransferMode mode) const;
    // The position of key in choices; 0 (the first item) when it is not there.
    static int IndexOfKey(const std::vector<TransferChoice>& choices, int key);

    // The values the dialog opens with: the last used template's, or a plain
    // transfer from cash to cash; the date proposed from the cursor row.
    TransferValues InitialValues() const;
    // A template's values over the current ones (the date is kept). A side
    // whose classification no longer exists puts both sides on the book's
    // transfer pair. Source and destination not in the mode's lists become
    // the first items.
    TransferValues ValuesOf(const TORZA_MoneyTransfer& transfer, const TransferValues& current) const;
    // Source and destination moved onto the mode's lists (after a change of
    // mode).
    TransferValues FitToMode(TransferValues values) const;

    // The classification's name as its label shows it; empty when none.
    std::string ClassificationName(int classificationId) const;
    // Whether a classification picked for either side may be used; in normal
    // mode one counted in analysis is refused with an error.
    bool AcceptClassification(TransferMode mode, int classificationId);

    // The history's 削除: asks, then removes the template and marks the book
    // changed. True when removed.
    bool RemoveTemplate(const TORZA_MoneyTransfer* transfer);

    // The checks of OK in order; the error shown, or empty when the values
    // may be written.
    std::string Check(const TransferValues& values);
    // "現金→★カード <口座移動（出）> 10000 口座移動".
    std::string TemplateName(const TransferValues& values) const;
    // Remembers the template and writes the entries as one undo step; the
    // rows are refilled. Answers the last entry written; null, after telling
    // the user, when nothing could be written. Call after Check.
    TORZA_Item* Write(const TransferValues& values);

private:
    // The amount as it will be written: in the paying account's currency
    // units, as typed amounts in the ledger are (100.5 yen is 101 yen).
    Amount PayingAmount(const TransferValues& values) const;
    std::vector<TransferChoice> AccountChoices() const;
    std::vector<TransferChoice> CardChoices() const;
    std::string PaymentName(int key, bool markCard) const;
    bool UsableClassification(int classificationId) const;
    bool IsTransferClassification(int classificationId) const;
    void ShowError(const std::string& text, int helpContext);
    void StoreTemplates();

    TORZA_Book& m_book;
    LedgerRows& m_rows;
    int m_cursorRow;
    Prompts* m_prompts;
    TORZA_MoneyTransferList m_templates;
};

} // namespace orza
