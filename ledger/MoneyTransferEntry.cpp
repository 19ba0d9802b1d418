/*
 * Backs the money transfer dialog: it proposes opening values from the last used template and the
 * cursor row, builds the source and destination lists for each mode, checks the values on OK and
 * writes them. A source or destination is held as one int key, an account's ID or minus a card's
 * ID. That key passes from TransferChoice through TransferValues into the stored template, and
 * PaymentName, PayingAmount and Write turn it back into an account or card. Templates are read
 * from the book once at construction and written back after each change, and Write refills the
 * shared LedgerRows when a month is shown.
 */
#include "ledger/MoneyTransferEntry.h"

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaBook/UndoScope.h"
#include "core/OrzaMoney.h"
#include "core/OrzaXml.h"
#include "ledger/LedgerEdit.h" // kCardChoicePrefix
#include "ledger/LedgerMessages.h"
#include "ledger/LedgerRows.h"
#include "platform/Prompts.h"

#include <algorithm>

namespace orza {

namespace {

constexpr const char* kRemoveTemplateHead = "口座移動テンプレート:\r";
constexpr const char* kRemoveTemplateTail = "\rを削除します。宜しいですか？";
constexpr const char* kArrow = "→";

// Fields every transfer entry sets; Write adds one more flag for the repayment modes.
constexpr std::uint16_t kTransferFlags = kEditAmounts | kEditPayment | kEditClassification | kEditDate | kEditContent;

// Suffix closing a template name; Normal, and any value not listed, fall through to the plain
// transfer suffix.
const char* ModeSuffix(TransferMode mode)
{
    switch (mode) {
    case TransferMode::Revolving:
        return " リボ任意返済";
    case TransferMode::Card:
        return " カード任意返済";
    case TransferMode::Normal:
        break;
    }
    return " 口座移動";
}

} // namespace

int TransferChoice::Key() const
{
    // Cards take the negative range so that one int tells them from accounts: card 3 gives -3,
    // account 2 gives 2, and a choice with neither gives 0, the same key as account 0.
    if (card)
        return -card->CardId();
    return account ? account->AccountId() : 0;
}

// ---- opening -----------------------------------------------------------------

bool MoneyTransferEntry::CanOpen(const LedgerRows& rows, int cursorRow)
{
    // A placeholder row also has an object, so the dialog opens on the editor's blank rows but not
    // on rows without any object or out of range.
    return rows.Object(cursorRow) != nullptr;
}

double MoneyTransferEntry::ProposedDate(const LedgerRows& rows, int cursorRow, double today)
{
    if (const TORZA_Item* entry = rows.Entry(cursorRow))
        return entry->Date();
    // Reached only when the cursor row is not a dated entry; with no shown month the date is
    // simply today.
    const TORZA_Month* shown = rows.Month();
    if (!shown)
        return today;
    const TYearMonth month{shown->Year(), shown->Month()};
    // A blank row between entries (the separator before later entries) does
    // not hide the entry above it.
    double above = 0;
    // Walks up until a row has a date, since DateAt gives 0 for blank rows: cursor on row 5 with
    // row 4 the blank separator and row 3 dated the 10th gives the 10th.
    for (int row = cursorRow - 1; row >= 0 && above == 0; --row)
        above = rows.DateAt(row);
    // No dated row above the cursor: the first day of the shown month.
    if (above == 0)
        return MonthDayCount(month.year, month.month, 1);
    // In a month other than today's, the transfer takes the date of the entry above.
    if (YearMonthOfDay(today) != month)
        return above;
    // Between entries the transfer belongs no later than today; at the end
    // of the entries it follows the last one, but not before today.
    if (rows.IsDated(cursorRow + 1))
        return std::min(above, today);
    // Example: today the 15th, entry above the 10th; with a dated row below, min gives the 10th,
    // at the end of the entries max gives the 15th.
    return std::max(above, today);
}

Amount MoneyTransferEntry::ParseAmountText(std::string_view text)
{
    // Any text ParseAmount rejects becomes 0, which Check later refuses through PayingAmount.
    return ParseAmount(text).value_or(0);
}

TransferLabels MoneyTransferEntry::Labels(TransferMode mode)
{
    // Only a plain transfer gets the source and destination account captions and shows the
    // destination's details.
    if (mode == TransferMode::Normal)
        return {"移動元の口座：", "移動先の口座：", "移動金額：", true};
    return {"　支払い口座：", "返済先カード：", "返済金額：", false};
}

MoneyTransferEntry::MoneyTransferEntry(TORZA_Book& book, LedgerRows& rows, int cursorRow, Prompts* prompts)
    : m_book(book), m_rows(rows), m_cursorRow(cursorRow), m_prompts(prompts)
{
    // Without a stored list in the book, m_templates is left as constructed.
    if (const TXMLItem* stored = m_book.MoneyTransferList())
        m_templates.Read(*stored);
}

std::vector<const TORZA_MoneyTransfer*> MoneyTransferEntry::History() const
{
    std::vector<const TORZA_MoneyTransfer*> history;
    // Walks from the end so that the template stored last comes first.
    for (int i = m_templates.Count() - 1; i >= 0; --i)
        history.push_back(&m_templates[i]);
    return history;
}

// ---- lists -------------------------------------------------------------------

bool MoneyTransferEntry::RepaymentModesEnabled() const
{
    // Any card in the book enables the repayment modes.
    return !m_book.CreditCards().Empty();
}

std::vector<TransferChoice> MoneyTransferEntry::AccountChoices() const
{
    std::vector<TransferChoice> choices;
    const TORZA_Accounts& accounts = m_book.Accounts();
    for (int i = 0; i < accounts.Count(); ++i) {
        // Disabled accounts are left out; each choice keeps a pointer into the book's account
        // list.
        if (accounts[i].Enabled())
            choices.push_back({accounts[i].Name(), &accounts[i], nullptr});
    }
    return choices;
}

std::vector<TransferChoice> MoneyTransferEntry::CardChoices() const
{
    std::vector<TransferChoice> choices;
    const TORZA_CreditCards& cards = m_book.CreditCards();
    for (int i = 0; i < cards.Count(); ++i) {
        // Card items carry kCardChoicePrefix before the name, the same mark PaymentName adds when
        // markCard is set.
        if (cards[i].Enabled())
            choices.push_back({std::string(kCardChoicePrefix) + cards[i].Name(), nullptr, &cards[i]});
    }
    return choices;
}

std::vector<TransferChoice> MoneyTransferEntry::SourceChoices(TransferMode mode) const
{
    std::vector<TransferChoice> choices = AccountChoices();
    // Only a plain transfer may be paid from a card; repayments are paid from accounts only.
    if (mode == TransferMode::Normal) {
        std::vector<TransferChoice> cards = CardChoices();
        choices.insert(choices.end(), cards.begin(), cards.end());
    }
    return choices;
}

std::vector<TransferChoice> MoneyTransferEntry::DestinationChoices(TransferMode mode) const
{
    // Repayments go to cards only; a plain transfer offers the same accounts and cards as its
    // source list.
    if (mode != TransferMode::Normal)
        return CardChoices();
    return SourceChoices(mode);
}

int MoneyTransferEntry::IndexOfKey(const std::vector<TransferChoice>& choices, int key)
{
    // First match wins. 0 is also returned for an empty list, so a caller that indexes with the
    // result must check for emptiness first, as FitToMode does.
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (choices[i].Key() == key)
            return static_cast<int>(i);
    }
    return 0;
}

// ---- values ------------------------------------------------------------------

TransferValues MoneyTransferEntry::FitToMode(TransferValues values) const
{
    // An empty list keeps the key; otherwise a key missing from the list becomes the first item's
    // key. Example: source -4, a card, after a switch to a repayment mode whose source list holds
    // accounts only, becomes the first enabled account's ID.
    auto fit = [](const std::vector<TransferChoice>& choices, int key) {
        return choices.empty() ? key : choices[static_cast<std::size_t>(IndexOfKey(choices, key))].Key();
    };
    values.source = fit(SourceChoices(values.mode), values.source);
    values.destination = fit(DestinationChoices(values.mode), values.destination);
    return values;
}

TransferValues MoneyTransferEntry::InitialValues() const
{
    TransferValues values;
    // The date is proposed in both cases, since ValuesOf keeps the date of the values it is given.
    values.date = ProposedDate(m_rows, m_cursorRow, m_book.Today());
    if (const TORZA_MoneyTransfer* last = m_templates.LastUsed())
        return ValuesOf(*last, values);
    // Outgoing classification on the source, incoming on the destination; -1 on a side the book
    // has no classification for.
    const auto [incoming, outgoing] = m_book.Classifications().TransferPair();
    values.sourceClassificationId = outgoing ? outgoing->Id() : -1;
    values.destinationClassificationId = incoming ? incoming->Id() : -1;
    values.sourceContent = kDefaultTransferSourceContent;
    values.destinationContent = kDefaultTransferDestinationContent;
    values.amountText = FormatAmount(0);
    return FitToMode(values); // the cash account, ID 0, when it is listed
}

TransferValues MoneyTransferEntry::ValuesOf(const TORZA_MoneyTransfer& transfer,
                                              const TransferValues& current) const
{
    TransferValues values = current;
    values.mode = transfer.Mode;
    // Repayments need a card; without one the template writes a plain
    // transfer as far as it can.
    if (values.mode != TransferMode::Normal && !RepaymentModesEnabled())
        values.mode = TransferMode::Normal;
    values.source = transfer.Source;
    values.destination = transfer.Destination;
    values.sourceContent = transfer.SourceContent;
    values.destinationContent = transfer.DestinationContent;
    values.amountText = FormatAmount(transfer.TransferAmount);
    // Both sides must be usable to keep the template's pair; one unusable side replaces both with
    // the book's transfer pair, so the two sides never mix.
    if (UsableClassification(transfer.SourceClassificationId)
        && UsableClassification(transfer.DestinationClassificationId)) {
        values.sourceClassificationId = transfer.SourceClassificationId;
        values.destinationClassificationId = transfer.DestinationClassificationId;
    } else {
        const auto [incoming, outgoing] = m_book.Classifications().TransferPair();
        values.sourceClassificationId = outgoing ? outgoing->Id() : -1;
        values.destinationClassificationId = incoming ? incoming->Id() : -1;
    }
    // The mode may have been forced to Normal above, so the keys are fitted to that mode's lists.
    return FitToMode(values);
}

// ---- classifications ---------------------------------------------------------

bool MoneyTransferEntry::UsableClassification(int classificationId) const
{
    const TORZA_Classification* found = m_book.Classifications().FindById(classificationId);
    // A placeholder only stands in for a classification that was deleted.
    return found && !found->IsPlaceholder();
}

bool MoneyTransferEntry::IsTransferClassification(int classificationId) const
{
    const TORZA_Classification* found = m_book.Classifications().FindById(classificationId);
    // A transfer classification is one not counted in analysis; UsableClassification has already
    // rejected a null result before it is dereferenced.
    return UsableClassification(classificationId) && !found->EffectiveAnalysisTarget();
}

std::string MoneyTransferEntry::ClassificationName(int classificationId) const
{
    const TORZA_Classification* found = m_book.Classifications().FindById(classificationId);
    return found ? found->Name() : std::string();
}

bool MoneyTransferEntry::AcceptClassification(TransferMode mode, int classificationId)
{
    // Repayments accept any classification; only a plain transfer needs one outside analysis.
    if (mode != TransferMode::Normal || IsTransferClassification(classificationId))
        return true;
    ShowError(kTransferClassificationError, kHelpMoveMoney);
    return false;
}

void MoneyTransferEntry::ShowError(const std::string& text, int helpContext)
{
    LedgerTell(m_prompts, text, MsgType::Error, helpContext);
}

// ---- templates ---------------------------------------------------------------

void MoneyTransferEntry::StoreTemplates()
{
    // The whole list is written back to the book on each change.
    m_book.SetMoneyTransferList(m_templates.Write());
}

bool MoneyTransferEntry::RemoveTemplate(const TORZA_MoneyTransfer* transfer)
{
    // A pointer that is not in this dialog's list is refused before any question is asked.
    if (!transfer || m_templates.IndexOf(transfer) < 0)
        return false;
    const std::string question = kRemoveTemplateHead + transfer->Name + kRemoveTemplateTail;
    // Without prompts no question is asked and the template is removed.
    if (m_prompts && m_prompts->MessageDialog(question, MsgType::Confirmation, Btn::YesNo, 0, 0) != Mr::Yes)
        return false;
    m_templates.Remove(transfer);
    StoreTemplates();
    m_book.MarkChanged(nullptr);
    return true;
}

// ---- OK ----------------------------------------------------------------------

std::string MoneyTransferEntry::Check(const TransferValues& values)
{
    std::string error;
    int help = 0;
    // Checks run in order and stop at the first failure: classifications (plain transfers only),
    // then same source and destination, then the amount.
    if (values.mode == TransferMode::Normal
        && (!IsTransferClassification(values.sourceClassificationId)
            || !IsTransferClassification(values.destinationClassificationId))) {
        error = kTransferClassificationError;
        help = kHelpMoveMoney;
    } else if (values.source == values.destination) {
        error = kTransferSameAccountError;
        help = kHelpMoveMoney;
    } else if (PayingAmount(values) <= 0) {
        // Checked as it will be written: 0.3 yen rounds to nothing.
        error = kTransferAmountError;
    }
    // Only the amount error is shown without a help context.
    if (!error.empty())
        ShowError(error, help);
    return error;
}

std::string MoneyTransferEntry::PaymentName(int key, bool markCard) const
{
    // A negative key is a card. An account or card that is not found gives an empty name, and a
    // card's name is prefixed only when markCard is set.
    if (key < 0) {
        const TORZA_CreditCard* card = m_book.CreditCards().FindById(-key);
        const std::string name = card ? card->Name() : std::string();
        return markCard ? kCardChoicePrefix + name : name;
    }
    const TORZA_Account* account = m_book.Accounts().FindById(key);
    return account ? account->Name() : std::string();
}

std::string MoneyTransferEntry::TemplateName(const TransferValues& values) const
{
    // Uses the typed amount as parsed, without the currency rounding that PayingAmount applies to
    // what is written.
    return PaymentName(values.source, false) + kArrow + PaymentName(values.destination, true) + " <"
         + values.sourceContent + "> " + FormatAmount(ParseAmountText(values.amountText))
         + ModeSuffix(values.mode);
}

Amount MoneyTransferEntry::PayingAmount(const TransferValues& values) const
{
    const TORZA_Currency* currency = nullptr;
    // A card pays in its settlement account's currency. A card without one, or an unknown key,
    // leaves currency null for RoundEntryAmount.
    if (values.source < 0) {
        if (const TORZA_CreditCard* card = m_book.CreditCards().FindById(-values.source))
            currency = card->SettlementAccount() ? card->SettlementAccount()->AccountCurrency() : nullptr;
    } else if (const TORZA_Account* account = m_book.Accounts().FindById(values.source)) {
        currency = account->AccountCurrency();
    }
    return RoundEntryAmount(currency, ParseAmountText(values.amountText));
}

TORZA_Item* MoneyTransferEntry::Write(const TransferValues& values)
{
    // Rounded once here, so the template and both halves of the transfer carry the same amount.
    const Amount amount = PayingAmount(values);
    TORZA_CreditCard* destinationCard =
        values.destination < 0 ? m_book.CreditCards().FindById(-values.destination) : nullptr;

    TORZA_MoneyTransfer wanted;
    wanted.Name = TemplateName(values);
    wanted.Source = values.source;
    wanted.Destination = values.destination;
    wanted.SourceClassificationId = values.sourceClassificationId;
    wanted.DestinationClassificationId = values.destinationClassificationId;
    wanted.SourceContent = values.sourceContent;
    wanted.DestinationContent = values.destinationContent;
    wanted.TransferAmount = amount;
    wanted.Mode = values.mode;
    // The templates are stored before any entry is written, so they are kept even when writing
    // fails.
    m_templates.SetLastId(m_templates.FindOrAdd(wanted).Id);
    StoreTemplates();

    // A negative key sets the entry's card, any other key its account; the other field keeps its
    // default.
    auto payWith = [this](TORZA_ItemEditRec& edit, int key) {
        if (key < 0)
            edit.Card = m_book.CreditCards().FindById(-key);
        else
            edit.Account = m_book.Accounts().FindById(key);
    };

    // Both Apply calls below run inside this one scope, so the whole transfer is a single undo
    // step.
    UndoScope step(m_book);
    TORZA_ItemEditRec out;
    out.Date = values.date;
    out.Content = values.sourceContent;
    out.ExpenseAmount = amount;
    out.ClassificationId = values.sourceClassificationId;
    std::uint16_t flags = kTransferFlags;
    payWith(out, values.source);
    if (values.mode != TransferMode::Normal) {
        // The engine takes the card off the entry and makes it the card the
        // payment settles.
        out.Card = destinationCard;
        flags |= values.mode == TransferMode::Revolving ? kEditRevolvingPay : kEditOtherSettlement;
    }
    // Writes the outgoing half, which carries the expense; the result may be null.
    TORZA_Item* last = step.Apply(nullptr, nullptr, out, flags);

    // Only a plain transfer writes the incoming half; a repayment is one entry.
    if (values.mode == TransferMode::Normal) {
        TORZA_ItemEditRec in;
        in.Date = values.date;
        in.Content = values.destinationContent;
        in.IncomeAmount = amount;
        in.ClassificationId = values.destinationClassificationId;
        payWith(in, values.destination);
        // Right below its other half.
        if (TORZA_Item* written = step.Apply(nullptr, last, in, kTransferFlags))
            last = written;
    }

    // last is null only when no entry was written. If only the incoming half fails, last stays the
    // outgoing entry.
    if (!last)
        ShowError(kTransferNotWrittenError, kHelpMoveMoney);
    if (last) {
        const TYearMonth ym = YearMonthOfDay(last->Date());
        // An entry before the recorded start widens the range: start 2007/3 with an entry in
        // 2007/1 moves the start to 2007/1; a book with no start set is left alone.
        if (m_book.RecordedStart().IsSet() && ym < m_book.RecordedStart())
            m_book.ExtendRecordedStart(ym);
    }
    // The shown month is recalculated and its rows refilled whatever month the entries went to;
    // with no month shown nothing is refreshed.
    if (TORZA_Month* shown = m_rows.Month()) {
        m_book.RecalcMonth({shown->Year(), shown->Month()});
        m_rows.RefreshMonth(shown, m_cursorRow);
    }
    return last;
}

} // namespace orza
