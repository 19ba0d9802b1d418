/*
 * Turns each import record into the review grid's cell texts and background colours, checks the
 * ticked records before they are added, and writes the user's edits back to the book. Cell text
 * and colour only read a record and its item. CheckBeforeImport picks one verdict, and
 * ReviewCheckText puts it into words. AssignSourceAccount, LearnDescription and EditContent write
 * to the book's import-account and description maps and mark the book changed, so a later import
 * can reuse what was picked here. Every function that reads record.item dereferences it without a
 * check, so each record must carry an item.
 */
#include "import/ImportReview.h"

#include "base/DayCount.h"
#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCurrency.h"
#include "core/OrzaMoney.h"
#include "core/YearMonth.h"

#include <algorithm>
#include <cstdio>

namespace orza {

namespace {

// An item without its own currency is shown in the book's default currency.
const TORZA_Currency* CurrencyOf(const TORZA_Book& book, const TORZA_Item& item)
{
    const TORZA_Currency* currency = item.Currency();
    return currency ? currency : book.DefaultCurrency();
}

// The amount rounded to its currency, with thousands separators
// ("12,345", "1,234.50").
std::string MoneyText(Amount amount, const TORZA_Currency* currency)
{
    // Amounts are held in ten-thousandths, so a currency with D decimal digits (clamped to 0..4)
    // is divided by 10^(4-D): with 2 digits, 12345000 becomes 123450 and ends as "1,234.50"; a
    // missing currency shows whole units.
    const int digits = currency ? std::clamp(currency->Digits(), 0, 4) : 0;
    Amount scale = 1;
    for (int i = digits; i < 4; ++i)
        scale *= 10;
    const Amount rounded = DivRoundHalfEven(amount, scale);
    const bool negative = rounded < 0;
    // The magnitude is taken through unsigned arithmetic so that negating the most negative Amount
    // cannot overflow.
    const auto bits = static_cast<unsigned long long>(rounded);
    std::string digitsText = std::to_string(negative ? 0ULL - bits : bits);
    // Left-pads with zeros until there is at least one whole digit: 5 with 2 digits becomes "005",
    // which gives "0.05".
    while (static_cast<int>(digitsText.size()) <= digits)
        digitsText.insert(0, "0");
    std::string whole = digitsText.substr(0, digitsText.size() - static_cast<std::size_t>(digits));
    const std::string fraction = digitsText.substr(whole.size());
    // Commas go in every three digits counting from the right and never before the first digit:
    // "1234567" becomes "1,234,567".
    for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3)
        whole.insert(static_cast<std::size_t>(at), ",");
    return (negative ? "-" : "") + whole + (digits > 0 ? "." + fraction : std::string());
}

} // namespace

const char* ReviewHeading(ReviewColumn column)
{
    switch (column) {
    case ReviewColumn::Number: return "";
    case ReviewColumn::Date: return "日付";
    case ReviewColumn::Shop: return "お店";
    case ReviewColumn::Content: return "内容";
    case ReviewColumn::Income: return "収入";
    case ReviewColumn::Expense: return "支出";
    case ReviewColumn::Classification: return "費目";
    case ReviewColumn::Account: return "口座";
    case ReviewColumn::Balance: return "残高";
    case ReviewColumn::SourceKey: return "備考";
    case ReviewColumn::FitId: return "FITID";
    case ReviewColumn::TransactionType: return "TRNTYPE";
    }
    return "";
}

// Income and Expense stay blank when zero, and the balance shows only when the source gave a
// positive one, so zero and negative balances are blank.
std::string ReviewCellText(const TORZA_Book& book, const ImportRecord& record, ReviewColumn column,
                           const ReviewOptions& options)
{
    const TORZA_Item& item = *record.item;
    switch (column) {
    case ReviewColumn::Number:
        return {};
    case ReviewColumn::Date:
        return FormatDate(item.Date());
    case ReviewColumn::Shop:
        return item.Shop();
    case ReviewColumn::Content:
        return ImportContent(item, options.removeHeadNumbers, options.addCheckNumber, options.showType, true);
    case ReviewColumn::Income:
        return item.IncomeAmount() == 0 ? std::string() : MoneyText(item.IncomeAmount(), CurrencyOf(book, item));
    case ReviewColumn::Expense:
        return item.ExpenseAmount() == 0 ? std::string() : MoneyText(item.ExpenseAmount(), CurrencyOf(book, item));
    case ReviewColumn::Classification: {
        const TORZA_Classification* node = book.Classifications().FindById(item.ClassificationId());
        // A negative id means unclassified and gives a blank cell even if the lookup found a node.
        return node && item.ClassificationId() >= 0 ? node->Name() : std::string();
    }
    case ReviewColumn::Account:
        if (item.Account())
            return item.Account()->Name();
        // A card is shown only when no account is set, with a star to tell it apart from an
        // account name.
        if (item.Card())
            return "★" + item.Card()->Name();
        return {};
    case ReviewColumn::Balance:
        return record.sourceBalance > 0 ? MoneyText(record.sourceBalance, CurrencyOf(book, item)) : std::string();
    case ReviewColumn::SourceKey:
        return record.sourceKey;
    case ReviewColumn::FitId:
        return item.ImportKey();
    case ReviewColumn::TransactionType:
        return item.ImportType();
    }
    return {};
}

// Unticked records stay white. On ticked ones, the classification cell flags a missing (negative)
// id before a guessed one, the account cell flags having neither account nor card, and every other
// cell gets the checked colour.
int ReviewCellColour(const ImportRecord& record, ReviewColumn column)
{
    const TORZA_Item& item = *record.item;
    if (!item.ImportNew())
        return kReviewWhite;
    if (column == ReviewColumn::Classification) {
        if (item.ClassificationId() < 0)
            return kReviewMissing;
        if (record.guessedClassification)
            return kReviewGuessed;
    }
    if (column == ReviewColumn::Account && !item.Account() && !item.Card())
        return kReviewMissing;
    return kReviewChecked;
}

ReviewCheck CheckBeforeImport(const std::vector<ImportRecord>& records)
{
    // Starts at Confirm and changes only after the loop, so the first matching case wins: nothing
    // ticked, then a missing account, then a missing classification.
    ReviewCheck check{ReviewVerdict::Confirm, 0};
    bool missingAccount = false;
    bool unclassified = false;
    for (const ImportRecord& record : records) {
        const TORZA_Item& item = *record.item;
        // Only ticked (ImportNew) records are counted or checked.
        if (!item.ImportNew())
            continue;
        ++check.checked;
        missingAccount = missingAccount || (!item.Account() && !item.Card());
        unclassified = unclassified || item.ClassificationId() < 0;
    }
    if (check.checked == 0)
        check.verdict = ReviewVerdict::NothingChecked;
    else if (missingAccount)
        check.verdict = ReviewVerdict::AccountMissing;
    else if (unclassified)
        check.verdict = ReviewVerdict::ConfirmUnclassified;
    return check;
}

std::string ReviewCheckText(const ReviewCheck& check)
{
    switch (check.verdict) {
    case ReviewVerdict::NothingChecked:
        return "インポート対象のアイテムがありません";
    case ReviewVerdict::AccountMissing:
        return "口座が指定されていないインポート対象行があります。口座セル上で[ENTER]キーを押して口座を指定してください。";
    case ReviewVerdict::Confirm:
        // Only the Confirm text includes the ticked-record count.
        return std::to_string(check.checked) + "行分のデータをインポートしようとしています。" + "よろしいですか？";
    case ReviewVerdict::ConfirmUnclassified:
        return "費目が指定されていない行がありますがこのまま読み込みますか？（費目のセル上で[ENTER]キーを押すと費目の編集ができます）";
    }
    return {};
}

void AssignSourceAccount(TORZA_ImportDoc& doc, std::size_t recordIndex, TORZA_Account* account,
                         TORZA_CreditCard* card)
{
    auto& records = doc.Records();
    // An out-of-range index, or having neither account nor card, leaves everything unchanged.
    if (recordIndex >= records.size() || (!account && !card))
        return;
    const std::string source = records[recordIndex].sourceKey;
    TORZA_Book& book = doc.Book();
    // The map stores an account as its positive id and a card as its negated id. When both are
    // given the account wins and the card is not recorded.
    book.ImportAccountMap().SetValue(source, account ? account->AccountId() : -card->CardId());
    book.MarkChanged();
    // The picked record and every record with the same source key get the choice; setting an
    // account clears any card.
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i != recordIndex && records[i].sourceKey != source)
            continue;
        records[i].item->SetAccount(account);
        records[i].item->SetCard(account ? nullptr : card);
    }
}

void LearnDescription(TORZA_Book& book, const std::string& description, int classificationId)
{
    if (description.empty())
        return;
    // Descriptions the user removed from the map are never learned again, so a removal holds
    // across imports.
    const auto& removed = book.RemovedComments();
    if (std::find(removed.begin(), removed.end(), description) != removed.end())
        return;
    book.DescriptionMap().SetValue(description, classificationId);
    book.MarkChanged();
}

void EditContent(TORZA_Book& book, ImportRecord& record, const std::string& text)
{
    record.item->SetContent(text);
    // A known description sets the record's classification from the map. An unknown one is learned
    // with the record's current classification, so the same text is classified by the map next
    // time.
    if (const std::int32_t* id = book.DescriptionMap().Find(text)) {
        record.item->SetClassificationId(*id);
        book.MarkChanged();
    } else {
        LearnDescription(book, text, record.item->ClassificationId());
    }
}

} // namespace orza
