/*
 * Turns template-list commands into confirmation questions plus changes to the book, and converts
 * a template to and from the flat values its editor works on. Create and change open the editor
 * through the AutoFillEditor callback, check the typed amount, confirm, then write back with
 * StoreEditorValues. After that they clear past generated entries where asked and run ReapplyAll.
 * Without a Prompts object every question counts as "Yes".
 */
#include "schedule/AutoFillCommands.h"

#include "base/AmountExpression.h"
#include "core/OrzaBook/OrzaBook.h"
#include "platform/Prompts.h"
#include "schedule/AutoFillEngine.h"

#include <cmath>

namespace orza {

namespace {

// Help context passed to every message shown from these commands.
constexpr int kHelpContext = 48;

// Strips bytes up to and including space (controls, tabs, CR/LF) from both ends; the unsigned cast
// keeps UTF-8 bytes above 0x7F from being stripped. "  a\t" gives "a"; all-blank text gives "".
std::string Trim(const std::string& text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= ' ')
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ')
        --last;
    return text.substr(first, last - first);
}

int Ask(Prompts* prompts, const std::string& text, int buttons)
{
    // With no prompts every question is answered Yes, so the commands run without asking.
    if (!prompts)
        return Mr::Yes;
    return prompts->MessageDialog(text, MsgType::Confirmation, buttons, 0, kHelpContext);
}

} // namespace

std::optional<Amount> TemplateAmount(const std::string& text)
{
    const std::string trimmed = Trim(text);
    // Blank text is a zero amount, not an error.
    if (trimmed.empty())
        return Amount{0};
    Amount amount = 0;
    if (!EvaluateAmountExpression(trimmed, amount))
        return std::nullopt;
    return amount;
}

AutoFillEditorValues NewEditorValues(TORZA_Book& book)
{
    AutoFillEditorValues values;
    // floor drops the time-of-day fraction of today.
    values.fromDate = std::floor(book.Today());
    values.account = book.Accounts().First();
    return values;
}

AutoFillEditorValues LoadEditorValues(const TORZA_Book& book, const TORZA_AutoFill& autoFill,
                                      bool futureOnly)
{
    AutoFillEditorValues values;
    values.comment = autoFill.Comment();
    values.shop = autoFill.Shop();
    values.rule = autoFill.Rule();
    // Counts as income only when the income is non-zero and the expense is zero; any other mix
    // shows the expense.
    values.income = autoFill.Income() != 0 && autoFill.Expense() == 0;
    const Amount amount = values.income ? autoFill.Income() : autoFill.Expense();
    // Amounts hold ten-thousandths: 15000 gives "1", then the fraction 5000 plus 10000 gives
    // "15000", whose tail "5000" trimmed of zeros makes "1.5".
    values.amountText = std::to_string(amount / 10000);
    if (const Amount fraction = std::llabs(amount % 10000); fraction != 0) {
        std::string digits = std::to_string(fraction + 10000).substr(1);
        while (digits.ends_with('0'))
            digits.pop_back();
        // Integer division loses the sign below one unit: -5000 yields "0" and fraction 5000, so
        // "-" is prefixed to give "-0.5"; -15000 already reads "-1", giving "-1.5".
        values.amountText = (amount < 0 && amount / 10000 == 0 ? "-" : "") + values.amountText + "." + digits;
    }
    values.classificationId = autoFill.ClassificationId();
    values.account = autoFill.Account();
    values.card = autoFill.Card();
    if (futureOnly) {
        values.specifyFromDate = true;
        values.fromDateLocked = true;
        values.fromDate = std::floor(book.Today());
    } else {
        values.specifyFromDate = true;
        values.fromDate = autoFill.FromDate();
    }
    values.specifyToDate = autoFill.ToDate() != 0;
    values.toDate = autoFill.ToDate();
    values.commentAs = autoFill.CommentAs();
    values.dispYYYYMMDD = autoFill.DispYYYYMMDD();
    values.creditShift = autoFill.CreditShift() != 0;
    for (const TORZA_Label* label : autoFill.Labels().Items())
        values.labelIds.push_back(label->LabelId());
    return values;
}

bool StoreEditorValues(TORZA_Book& book, TORZA_AutoFill& autoFill, const AutoFillEditorValues& values,
                       Prompts* prompts)
{
    const std::optional<Amount> amount = TemplateAmount(values.amountText);
    if (!amount) {
        if (prompts)
            prompts->MessageDialog(kAutoFillAmountError, MsgType::Error, Btn::OK, 0, kHelpContext);
        return false;
    }
    if (values.rule)
        autoFill.Rule() = *values.rule;
    autoFill.SetIncome(values.income ? *amount : 0);
    autoFill.SetExpense(values.income ? 0 : *amount);
    // Releases the references held on the old account and card before replacing them, then adds
    // references on the new ones; a card wins, clearing the account.
    if (autoFill.Account())
        autoFill.Account()->Release();
    if (autoFill.Card())
        autoFill.Card()->Release();
    autoFill.SetAccount(values.card ? nullptr : values.account);
    autoFill.SetCard(values.card);
    if (autoFill.Account())
        autoFill.Account()->AddRef();
    if (autoFill.Card())
        autoFill.Card()->AddRef();
    autoFill.SetComment(Trim(values.comment));
    autoFill.SetShop(Trim(values.shop));
    autoFill.SetClassificationId(values.classificationId);
    // An unticked or non-positive from date falls back to today; an unticked to date is stored as
    // 0.
    autoFill.SetFromDate(values.specifyFromDate && values.fromDate > 0 ? values.fromDate
                                                                        : std::floor(book.Today()));
    autoFill.SetToDate(values.specifyToDate && values.toDate > 0 ? values.toDate : 0);
    autoFill.SetDispYYYYMMDD(values.dispYYYYMMDD);
    autoFill.SetCommentAs(values.commentAs);
    autoFill.SetCreditShift(values.creditShift ? 1 : 0);
    TORZA_Labels labels(&book.Labels());
    // Label ids the book no longer knows are skipped.
    for (const int id : values.labelIds) {
        if (TORZA_Label* label = book.FindLabel(id))
            labels.Add(label);
    }
    autoFill.SetLabels(labels);
    return true;
}

TORZA_AutoFill* CreateTemplate(TORZA_Book& book, Prompts* prompts, const AutoFillEditor& editor)
{
    std::optional<AutoFillEditorValues> values = editor(NewEditorValues(book), "自動記入の新規作成");
    if (!values)
        return nullptr;
    // The amount is checked before the question, so the later StoreEditorValues cannot fail and
    // its result is ignored.
    if (!TemplateAmount(values->amountText)) {
        if (prompts)
            prompts->MessageDialog(kAutoFillAmountError, MsgType::Error, Btn::OK, 0, kHelpContext);
        return nullptr;
    }
    if (Ask(prompts, "自動記入「" + Trim(values->comment) + "」を追加しますか？", Btn::YesNo + Btn::Help) != Mr::Yes)
        return nullptr;
    TORZA_AutoFill& autoFill = book.AutoFills().NewTemplate();
    StoreEditorValues(book, autoFill, *values, prompts);
    ReapplyAll(book);
    book.MarkChanged(nullptr);
    return &autoFill;
}

bool ChangeTemplate(TORZA_Book& book, Prompts* prompts, TORZA_AutoFill& autoFill,
                    const AutoFillEditor& editor)
{
    // Taken before editing, so both questions name the template as it was.
    const std::string comment = autoFill.Comment();
    const int first = Ask(prompts,
                          "過去にさかのぼって自動記入「" + comment + "」の登録内容を変更しますか？\r" +
                              "(「はい」と答えた場合、過去に行われたこの自動記入は一旦全てクリアされます)\r" +
                              "(「いいえ」と答えた場合、変更内容は将来の自動記入にのみ適用されます)\r",
                          Btn::YesNoCancel + Btn::Help);
    // Yes means a retroactive change, No a change for the future only; Cancel or any other answer
    // aborts.
    if (first != Mr::Yes && first != Mr::No)
        return false;
    const bool futureOnly = first == Mr::No;
    std::optional<AutoFillEditorValues> values =
        editor(LoadEditorValues(book, autoFill, futureOnly), "自動記入の編集");
    if (!values)
        return false;
    if (!TemplateAmount(values->amountText)) {
        if (prompts)
            prompts->MessageDialog(kAutoFillAmountError, MsgType::Error, Btn::OK, 0, kHelpContext);
        return false;
    }
    if (Ask(prompts, "自動記入「" + comment + "」の登録内容を変更しますか？", Btn::YesNo + Btn::Help) != Mr::Yes)
        return false;
    StoreEditorValues(book, autoFill, *values, prompts);
    book.MarkChanged(nullptr);
    // Runs after storing, so ReapplyAll regenerates the cleared entries from the new values.
    ClearGenerated(book, autoFill, futureOnly);
    ReapplyAll(book);
    return true;
}

bool DeleteTemplate(TORZA_Book& book, Prompts* prompts, TORZA_AutoFill& autoFill)
{
    const std::string comment = autoFill.Comment();
    if (Ask(prompts, "自動記入「" + comment + "」を削除してもよろしいですか？", Btn::YesNo + Btn::Help) != Mr::Yes)
        return false;
    const int past = Ask(prompts, "過去に記入された「" + comment + "」も\r家計簿から全て削除しますか？",
                         Btn::YesNoCancel + Btn::Help);
    // Cancelling the second question still leaves the template in place.
    if (past != Mr::Yes && past != Mr::No)
        return false;
    if (past == Mr::Yes &&
        Ask(prompts, "本当に過去に記入された「" + comment + "」を\r家計簿から全て削除してもよろしいですか？",
            Btn::YesNo + Btn::Help) != Mr::Yes)
        return false;
    // Passes true when the answer keeps the past entries.
    ClearGenerated(book, autoFill, past == Mr::No);
    // Drops the template's account and card references before it leaves the list.
    if (autoFill.Account())
        autoFill.Account()->Release();
    if (autoFill.Card())
        autoFill.Card()->Release();
    book.AutoFills().Remove(&autoFill);
    book.MarkChanged(nullptr);
    return true;
}

} // namespace orza
