#pragma once
// The row commands of the ledger grid besides delete and undo: insert a blank
// row, move an entry within its date, copy rows into the copy buffer shared
// by every open book, paste them, and clear an entry's classification. Each
// command refills the rows and says where the cursor goes; changes of
// entries are one undo step of the book each.

#include <string>

namespace orza {

class Prompts;
class LedgerRows;
class TORZA_Book;
class TORZA_Item;
class TORZA_Items;

inline constexpr const char* kCopyStatusSuffix = "行をコピーしました";
inline constexpr const char* kPasteFailedError = "ペーストできませんでした。";
inline constexpr const char* kPasteFromOtherBookWarning =
    "他の家計簿でコピーしたデータをペーストしました。\r"
    "口座やクレジットカードの情報は削除されていますので、\rもう一度設定しなおして下さい。";
inline constexpr const char* kPasteDroppedWarning =
    "コピーしたデータの中に、自動記入またはクレジットカードの引き落とし情報、"
    "レシート合計行等が含まれていましたが、それらの情報は消去してペーストしました。";
inline constexpr const char* kClearClassificationQuestion = "費目をクリアします。よろしいですか？";
inline constexpr const char* kFutureAutoFillClassificationError =
    "この行は将来記入予定の自動記入アイテムです。\r金額のみ変更可能です。";
inline constexpr int kHelpPaste = 98;

// "コピーしたデータ（3行）を選択した行に貼り付けします。\rよろしいですか？"
std::string PasteQuestion(int count);

struct RowCommandResult {
    // The book changed (an entry was created, moved or changed).
    bool changed = false;
    // Where the cursor goes; column -1 keeps the cursor's column.
    int row = 0;
    int column = -1;
    // The error or warning shown to the user, empty when none was.
    std::string message;
};

struct CopyResult {
    int copied = 0;
    // For the status bar: the count + "行をコピーしました".
    std::string status;
};

class LedgerRowCommands {
public:
    // prompts may be null: questions are then answered with their first
    // button and messages are only returned.
    LedgerRowCommands(TORZA_Book& book, LedgerRows& rows, Prompts* prompts);

    // A blank row above the cursor row (below it with option InsertBelow);
    // with option Insert2Lines also an empty entry at that place. The cursor
    // goes to column 1 of the blank row.
    RowCommandResult InsertRow(int row);

    // Shift+Up / Shift+Down: the row's entry changes places with its
    // neighbour of the same date; a receipt moves and is passed as one
    // block. The cursor goes to column 0 of the moved entry; a refused move
    // leaves it where it is.
    RowCommandResult MoveWithinDate(int row, bool up);

    // Empties the copy buffer and fills it with the entries of count rows
    // from row downwards (blank rows are skipped).
    CopyResult CopyRows(int row, int count);
    // The buffer holds entries.
    bool CanPaste() const;
    // Asks, then pastes the buffer as new entries dated like the last dated
    // row at or above row, after that row's entry; one undo step.
    RowCommandResult PasteAt(int row);

    // Delete in the classification column.
    RowCommandResult ClearClassification(int row);

private:
    int Ask(const std::string& text, int buttons, int helpContext);
    void Show(RowCommandResult& result, const std::string& text, bool warning, int helpContext);
    bool FromThisBook(const TORZA_Items& buffer) const;

    TORZA_Book& m_book;
    LedgerRows& m_rows;
    Prompts* m_prompts;
};

} // namespace orza
