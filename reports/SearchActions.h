#pragma once
// The bulk operations of the search window on the selected hits: copy,
// delete, change shop, description, classification, account or tags,
// postpone card payments and undo. Each change is one undo step of the book
// (a postponement one per entry); questions and messages go through Prompts.

#include "core/OrzaLabels.h"
#include "platform/Prompts.h"

#include <string>
#include <vector>

namespace orza {

class Prompts;
class TORZA_Account;
class TORZA_Book;
class TORZA_CreditCard;
class TORZA_Item;

inline constexpr const char* kNoHitsMessage = "検索結果がありません。検索を行ってください。";
inline constexpr const char* kNoSelectionMessage = "行が選択されていません";
inline constexpr const char* kInvalidRowMessage = "有効な行ではありません";

// What an operation did.
struct BulkOutcome {
    bool performed = false; // false: cancelled or refused before any change
    int changed = 0;
    int passedOver = 0;     // rows the operation could not change
};

// " (N行は変更されていません)": the note a closing message gets when rows
// were passed over.
std::string PassedOverNote(int count, const char* verb);

class SearchActions {
public:
    SearchActions(TORZA_Book& book, Prompts* prompts) : m_book(book), m_prompts(prompts) {}

    // The entries of the selected rows, each once (a repeated one beeps);
    // with bundled receipts a header brings its members.
    std::vector<TORZA_Item*> Selection(const std::vector<TORZA_Item*>& selectedRows, bool bundle);

    // "コピー": into the book's copy buffer.
    BulkOutcome Copy(const std::vector<TORZA_Item*>& entries);
    // "削除", after a question. The entries are gone afterwards: search again.
    BulkOutcome Delete(const std::vector<TORZA_Item*>& entries);
    // "お店の一括変更" / "内容の一括変更": a question, then the new text.
    BulkOutcome ChangeText(const std::vector<TORZA_Item*>& entries, bool shop);
    // "費目の一括変更" to the chosen classification (-1: none).
    BulkOutcome ChangeClassification(const std::vector<TORZA_Item*>& entries, int classificationId);
    // "口座の一括変更" to an account or a card.
    BulkOutcome ChangeAccount(const std::vector<TORZA_Item*>& entries, TORZA_Account* account,
                              TORZA_CreditCard* card);
    // "タグの一括編集": every entry gets exactly these labels.
    BulkOutcome SetLabels(const std::vector<TORZA_Item*>& entries, const TORZA_Labels& labels);
    // "クレジットカード引き落としを先送り" / "先送りの解除".
    BulkOutcome Postpone(const std::vector<TORZA_Item*>& entries);
    BulkOutcome Unpostpone(const std::vector<TORZA_Item*>& entries);
    // "元に戻す".
    bool Undo();

private:
    int Ask(const std::string& text, int buttons);
    void Tell(const std::string& text, MsgType type);
    void Beep();

    TORZA_Book& m_book;
    Prompts* m_prompts;
};

} // namespace orza
