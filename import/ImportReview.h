#pragma once
// What the review window shows and decides, apart from Qt: cell texts and
// colours of the review grid, the checks before the records are added, and
// the edits a user makes there (accounts picked for a source, descriptions
// learned).

#include "import/UOrzaImport.h"

#include <string>

namespace orza {

class TORZA_Account;
class TORZA_CreditCard;

// Columns of the review grid.
enum class ReviewColumn : int {
    Number = 0,
    Date = 1,
    Shop = 2,
    Content = 3,
    Income = 4,
    Expense = 5,
    Classification = 6,
    Account = 7,
    Balance = 8,
    SourceKey = 9,
    FitId = 10,
    TransactionType = 11,
};
inline constexpr int kReviewColumnCount = 12;
inline constexpr int kReviewVisibleColumns = 10;

// The review's settings that change what is shown and stored.
struct ReviewOptions {
    bool ignoreCardIncome = true;
    bool addCheckNumber = true;
    bool showType = false;
    bool removeHeadNumbers = false;
};

const char* ReviewHeading(ReviewColumn column);
std::string ReviewCellText(const TORZA_Book& book, const ImportRecord& record, ReviewColumn column,
                           const ReviewOptions& options);

// Cell backgrounds as 0xRRGGBB.
inline constexpr int kReviewWhite = 0xFFFFFF;
inline constexpr int kReviewChecked = 0xFFFF88;
inline constexpr int kReviewMissing = 0xFF8888;
inline constexpr int kReviewGuessed = 0xFFCCCC;
int ReviewCellColour(const ImportRecord& record, ReviewColumn column);

// What the execute button does next.
enum class ReviewVerdict {
    NothingChecked,  // "インポート対象のアイテムがありません"
    AccountMissing,  // a ticked record has neither account nor card
    Confirm,         // every ticked record is classified
    ConfirmUnclassified,
};
struct ReviewCheck {
    ReviewVerdict verdict;
    int checked = 0;
};
ReviewCheck CheckBeforeImport(const std::vector<ImportRecord>& records);
// The question or error text for the verdict.
std::string ReviewCheckText(const ReviewCheck& check);

// The user picked an account (or card) for a record: every record of the
// same source takes it, and the book remembers it for the next import.
void AssignSourceAccount(TORZA_ImportDoc& doc, std::size_t recordIndex, TORZA_Account* account,
                         TORZA_CreditCard* card);

// The description map learns description -> classification, unless the
// description is empty or was removed from the map by the user.
void LearnDescription(TORZA_Book& book, const std::string& description, int classificationId);

// The user changed a record's description in the review.
void EditContent(TORZA_Book& book, ImportRecord& record, const std::string& text);

} // namespace orza
