/*
 * Writes the book as journal text through a JournalWriter, which gathers an entry's or a receipt's
 * postings and writes them as one transaction in Flush. JournalText selects the book's months in
 * range, writes opening balances before the first month only when a start month is given, and then
 * writes each month in item order. Account and card names are fixed in the constructor, and later
 * lookups reuse the stored strings. Unordered maps and sets keep element addresses across inserts,
 * so postings can hold pointers to those names. Flush clears the postings after each transaction,
 * so WriteMonth must add all of a receipt's lines before it flushes.
 */
#include "ledger/JournalExport.h"

#include "base/DayCount.h"
#include "core/OrzaBalances.h"
#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaMoney.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace orza {

namespace {

constexpr const char* kOpeningAccount = "equity:開始残高";
constexpr const char* kRevolvingLeaf = ":リボ";

// Text that must not end an account name or open a comment: the separators
// of both tools become their full-width forms, line breaks and tabs blanks,
// runs of blanks one blank.
std::string CleanName(std::string_view text, bool keepColon)
{
    std::string out;
    out.reserve(text.size());
    bool blank = false;
    for (char c : text) {
        if (c == '\t' || c == '\r' || c == '\n' || c == ' ') {
            blank = !out.empty();
            continue;
        }
        if (blank) {
            out += ' ';
            blank = false;
        }
        // keepColon lets colons through in descriptions and tags; inside account segments a colon
        // would start a new segment, so it becomes the full-width form.
        if (c == ';')
            out += "；";
        else if (c == ':' && !keepColon)
            out += "：";
        else if (c == '|')
            out += "｜";
        else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            out += ' ';
        else
            out += c;
    }
    return out;
}

std::string Segment(std::string_view name)
{
    std::string text = CleanName(name, false);
    // A leading bracket would make ledger read a virtual posting.
    if (!text.empty() && (text[0] == '(' || text[0] == '['))
        text.insert(0, "_");
    // An empty segment gets a fixed name, so an account name never has an empty part.
    return text.empty() ? std::string("無名") : text;
}

// The description line of a transaction: the tools take "(" after the date
// as a code and "*" or "!" as a state.
std::string Payee(const std::string& shop, const std::string& content)
{
    std::string text = CleanName(shop, true);
    const std::string description = CleanName(content, true);
    // The separator is added only when both parts are present, and when both are empty the
    // description is a single dash.
    if (!text.empty() && !description.empty())
        text += " | ";
    text += description;
    if (text.empty())
        return "-";
    if (text[0] == '(' || text[0] == '*' || text[0] == '!')
        text.insert(0, "_");
    return text;
}

// Exact, with a point as decimal mark; never exactly three decimals, which
// hledger would take for a thousands group.
void AppendNumber(std::string& out, Amount amount)
{
    // 1.234 becomes 1.2340, while 1.5 and 1.2345 stay as they are.
    std::string text = FormatAmount(amount);
    const std::size_t point = text.find('.');
    if (point != std::string::npos && text.size() - point - 1 == 3)
        text += '0';
    out += text;
}

// account points at a name stored in one of the writer's maps or in its interned set. Code -1
// means no currency, and note and labels are used only on receipt lines.
struct Posting {
    const std::string* account = nullptr;
    int code = -1;
    Amount amount = 0;
    std::string note;                  // posting comment
    std::vector<std::string> labels;   // posting tags
};

class JournalWriter {
public:
    explicit JournalWriter(TORZA_Book& book) : m_book(book)
    {
        NameAccounts();
        NameCards();
    }

    void WriteOpening(const TORZA_Month& month);
    void WriteMonth(const TORZA_Month& month);

    std::string& Text() { return m_out; }

private:
    void NameAccounts();
    void NameCards();
    const std::string& AccountName(const TORZA_Account& account);
    const std::string& CardName(const TORZA_CreditCard& card, bool revolving);
    const std::string& FeeName(const TORZA_CreditCard& card);
    const std::string& ClassificationName(int id, Amount net);
    const std::string& Intern(std::string name);
    const std::string& KeyName(int key);

    // Adds the entry's postings; false when it moves no balance.
    void AddEntry(const TORZA_Item& entry, bool inReceipt);
    void Add(const std::string& account, int code, Amount amount);
    void Flush(const TORZA_Item& first, const TORZA_Item* header);
    std::vector<std::string> LabelsOf(const TORZA_Item& entry) const;
    const std::string& CodeText(int code);

    TORZA_Book& m_book;
    std::string m_out;
    // Names keyed by account id. The card, revolving, fee, classification and code maps are keyed
    // by card id, card id, card id, classification id and numeric currency code.
    std::unordered_map<int, std::string> m_accounts;
    std::unordered_map<int, std::string> m_cards;
    std::unordered_map<int, std::string> m_revolving;
    std::unordered_map<int, std::string> m_fees;
    std::unordered_map<int, std::string> m_classifications;
    std::unordered_map<int, std::string> m_codes;
    std::unordered_set<std::string> m_interned;
    // The postings of the transaction being built, emptied by Flush.
    std::vector<Posting> m_postings;
};

const std::string& JournalWriter::Intern(std::string name)
{
    // Returns the stored copy, so equal names share one address, which Add compares to merge
    // postings.
    return *m_interned.insert(std::move(name)).first;
}

void JournalWriter::NameAccounts()
{
    std::unordered_set<std::string> taken;
    const TORZA_Accounts& accounts = m_book.Accounts();
    for (int i = 0; i < accounts.Count(); ++i) {
        std::string name = "assets:" + Segment(accounts[i].Name());
        // When an earlier account already holds the cleaned name, the later one gets _ and its id
        // appended, and the first keeps the plain name.
        if (!taken.insert(name).second) {
            name += "_" + std::to_string(accounts[i].AccountId());
            taken.insert(name);
        }
        m_accounts.emplace(accounts[i].AccountId(), std::move(name));
    }
}

void JournalWriter::NameCards()
{
    std::unordered_set<std::string> taken;
    const TORZA_CreditCards& cards = m_book.CreditCards();
    for (int i = 0; i < cards.Count(); ++i) {
        std::string name = "liabilities:" + Segment(cards[i].Name());
        if (!taken.insert(name).second) {
            name += "_" + std::to_string(cards[i].CardId());
            taken.insert(name);
        }
        m_cards.emplace(cards[i].CardId(), std::move(name));
    }
}

const std::string& JournalWriter::AccountName(const TORZA_Account& account)
{
    auto [it, added] = m_accounts.try_emplace(account.AccountId());
    // An account not named in the constructor is named here, always with its id appended.
    if (added)
        it->second = "assets:" + Segment(account.Name()) + "_" + std::to_string(account.AccountId());
    return it->second;
}

const std::string& JournalWriter::CardName(const TORZA_CreditCard& card, bool revolving)
{
    auto [it, added] = m_cards.try_emplace(card.CardId());
    if (added)
        it->second = "liabilities:" + Segment(card.Name()) + "_" + std::to_string(card.CardId());
    if (!revolving)
        return it->second;
    auto [revo, revoAdded] = m_revolving.try_emplace(card.CardId());
    if (revoAdded)
        revo->second = it->second + kRevolvingLeaf;
    return revo->second;
}

const std::string& JournalWriter::FeeName(const TORZA_CreditCard& card)
{
    auto [it, added] = m_fees.try_emplace(card.CardId());
    if (added)
        it->second = "expenses:カード手数料:" + CardName(card, false).substr(sizeof("liabilities:") - 1);
    return it->second;
}

const std::string& JournalWriter::ClassificationName(int id, Amount net)
{
    static const std::string kUnclassifiedIncome = "income:未分類";
    static const std::string kUnclassifiedExpense = "expenses:未分類";
    // A negative id, or one the book cannot find, falls back by sign: positive net goes to
    // unclassified income, zero or negative to unclassified expenses.
    const TORZA_Classification* node = id >= 0 ? m_book.Classifications().FindById(id) : nullptr;
    if (!node)
        return net > 0 ? kUnclassifiedIncome : kUnclassifiedExpense;
    auto [it, added] = m_classifications.try_emplace(id);
    if (added) {
        std::vector<const TORZA_Classification*> chain;
        // The chain runs from the node up toward the root, at most 64 levels, and is written root
        // first.
        for (const TORZA_Classification* n = node; n && chain.size() < 64; n = n->Parent())
            chain.push_back(n);
        // Classifications outside the analysis go under equity:振替. The rest go under income or
        // expenses according to their effective income flag.
        std::string name = !node->EffectiveAnalysisTarget() ? "equity:振替"
                           : node->EffectiveIncome()         ? "income"
                                                             : "expenses";
        for (auto n = chain.rbegin(); n != chain.rend(); ++n)
            name += ":" + Segment((*n)->Name());
        it->second = std::move(name);
    }
    return it->second;
}

const std::string& JournalWriter::KeyName(int key)
{
    // Non-negative keys are account ids, and an id the book cannot find gets a name built from the
    // key.
    if (key >= 0) {
        if (const TORZA_Account* account = m_book.Accounts().FindById(key))
            return AccountName(*account);
        return Intern("assets:口座" + std::to_string(key));
    }
    // Revolving keys lie below every card key.
    const bool revolving = key <= RevolvingKey(1);
    // Card keys are the negated card id, and revolving keys sit a further 1000000000 below, so a
    // key of -1000000005 gives card 5.
    const int cardId = revolving ? -(key + 1000000000) : -key;
    if (const TORZA_CreditCard* card = m_book.CreditCards().FindById(cardId))
        return CardName(*card, revolving);
    return Intern("liabilities:カード" + std::to_string(cardId) + (revolving ? kRevolvingLeaf : ""));
}

const std::string& JournalWriter::CodeText(int code)
{
    auto [it, added] = m_codes.try_emplace(code);
    // Code -1 keeps an empty text, so its amounts are written without a currency. Unknown codes
    // are written as C followed by the number.
    if (added && code != -1) {
        if (const TORZA_Currency* currency = m_book.Currencies().FindByNumeric(code))
            it->second = currency->Code();
        else
            it->second = "C" + std::to_string(code);
    }
    return it->second;
}

std::vector<std::string> JournalWriter::LabelsOf(const TORZA_Item& entry) const
{
    std::vector<std::string> labels;
    for (const TORZA_Label* label : entry.Labels().Items()) {
        if (label->Deleted())
            continue;
        // A tag's value ends at a comma.
        std::string name = CleanName(label->Name(), true);
        // Each comma becomes its full-width form.
        for (std::size_t pos = 0; (pos = name.find(',', pos)) != std::string::npos;)
            name.replace(pos, 1, "，");
        labels.push_back(std::move(name));
    }
    return labels;
}

void JournalWriter::Add(const std::string& account, int code, Amount amount)
{
    // Postings of one account and currency are summed (a receipt's lines
    // leave its account as one posting).
    for (Posting& posting : m_postings) {
        // Only postings without a note or labels merge. Names are matched by address, which
        // interning makes equal for equal names.
        if (posting.account == &account && posting.code == code && posting.note.empty() &&
            posting.labels.empty()) {
            posting.amount = SaturatingAdd(posting.amount, amount);
            return;
        }
    }
    m_postings.push_back({&account, code, amount, {}, {}});
}

void JournalWriter::AddEntry(const TORZA_Item& entry, bool inReceipt)
{
    // Receipt headers post nothing because their lines carry the amounts, and installment lines
    // are not exported.
    if (entry.IsGroupHeader() || entry.IsInstallmentLine())
        return;
    const CreditKind role = entry.CreditRole();
    const TORZA_Currency* currency = entry.Currency();
    const int code = currency ? currency->NumericCode() : -1;
    // A positive net is income and a negative one is expense.
    const Amount net = SaturatingSub(entry.IncomeAmount(), entry.ExpenseAmount());

    // Where the book's balance arithmetic puts the entry.
    const std::string* primary = nullptr;
    const TORZA_CreditCard* card = entry.Card();
    // The entry's account comes first. Otherwise a settled card purchase posts to the card or its
    // revolving leaf, and an unsettled one to an equity holding account. Other card entries post
    // to the card's settlement account, and anything else writes nothing.
    if (const TORZA_Account* account = entry.Account()) {
        primary = &AccountName(*account);
    } else if (IsCardPurchase(role) && card) {
        if (role == CreditKind::SettledPurchase)
            primary = &CardName(*card, entry.Revolving());
        else // not assigned to a settlement: the book keeps it off every balance
            primary = &Intern("equity:カード未精算:" +
                              CardName(*card, false).substr(sizeof("liabilities:") - 1));
    } else if (card && card->SettlementAccount()) {
        primary = &AccountName(*card->SettlementAccount());
    } else {
        return;
    }
    Add(*primary, code, net);

    const TORZA_CreditCard* settleCard = entry.SettleCard();
    // Lump-sum payments and repayments post the negated net to the card, which balances the
    // account side.
    if (settleCard && (role == CreditKind::LumpSumPayment || role == CreditKind::CardRepayment)) {
        Add(CardName(*settleCard, false), code, SaturatingNeg(net));
        return;
    }
    // A net of -1100 with a fee of 100 puts 1000 on the revolving leaf and 100 on the fee account,
    // balancing the -1100 on the account.
    if (settleCard && IsRevolvingPayment(role)) {
        const Amount fee = entry.HandlingFee();
        Add(CardName(*settleCard, true), code, SaturatingSub(SaturatingNeg(net), fee));
        if (fee != 0)
            Add(FeeName(*settleCard), code, fee);
        return;
    }
    // Every other entry is balanced by its classification. This posting is pushed directly, so
    // receipt lines are never merged.
    Posting posting{&ClassificationName(entry.ClassificationId(), net), code, SaturatingNeg(net),
                    {}, {}};
    if (inReceipt) {
        posting.note = CleanName(entry.Content(), false);
        posting.labels = LabelsOf(entry);
    }
    m_postings.push_back(std::move(posting));
}

void JournalWriter::Flush(const TORZA_Item& first, const TORZA_Item* header)
{
    if (m_postings.empty())
        return;
    // A receipt takes its date and description from its header; a single entry uses its own.
    const TORZA_Item& title = header ? *header : first;
    m_out += FormatDate(title.Date());
    m_out += ' ';
    m_out += Payee(title.Shop(), title.Content());
    m_out += '\n';
    // Transaction-level labels are written only for single entries, because receipt lines carry
    // theirs as posting tags.
    if (!header) {
        for (const std::string& label : LabelsOf(first)) {
            m_out += "    ; label: ";
            m_out += label;
            m_out += '\n';
        }
    }
    for (const Posting& posting : m_postings) {
        m_out += "    ";
        m_out += *posting.account;
        // Two spaces separate the account from the amount, since account names may contain single
        // blanks.
        m_out += "  ";
        AppendNumber(m_out, posting.amount);
        const std::string& code = CodeText(posting.code);
        if (!code.empty()) {
            m_out += ' ';
            m_out += code;
        }
        if (!posting.note.empty()) {
            m_out += "  ; ";
            m_out += posting.note;
        }
        m_out += '\n';
        for (const std::string& label : posting.labels) {
            m_out += "        ; label: ";
            m_out += label;
            m_out += '\n';
        }
    }
    m_out += '\n';
    m_postings.clear();
}

void JournalWriter::WriteOpening(const TORZA_Month& month)
{
    // A card's key holds its revolving debt too; the card's own account takes
    // the rest so that the card's total is the key's balance.
    for (const auto& [key, money] : month.InitialBalances()) {
        // Keys below 0 and above RevolvingKey(1) are card keys. Their revolving part is taken out
        // here and posted through its own key.
        const bool cardKey = key < 0 && key > RevolvingKey(1);
        const TORZA_IntlMoney* revolving =
            cardKey ? month.InitialBalances().Find(RevolvingKey(-key)) : nullptr;
        for (int i = 0; i < money.Count(); ++i) {
            const int code = money.CodeAt(i);
            Amount net = SaturatingSub(money.IncomeAt(i), money.ExpenseAt(i));
            // A card key with a net of -5000, whose revolving key holds -2000, posts -3000 to the
            // card.
            if (revolving)
                net = SaturatingSub(net, revolving->Net(code));
            if (net != 0)
                Add(KeyName(key), code, net);
        }
    }
    if (m_postings.empty())
        return;
    // The opening account takes the negated sum for each currency, so each currency's postings
    // total zero.
    std::vector<std::pair<int, Amount>> totals;
    for (const Posting& posting : m_postings) {
        auto it = std::find_if(totals.begin(), totals.end(),
                               [&](const auto& t) { return t.first == posting.code; });
        if (it == totals.end())
            totals.emplace_back(posting.code, posting.amount);
        else
            it->second = SaturatingAdd(it->second, posting.amount);
    }
    const std::string& opening = Intern(kOpeningAccount);
    for (const auto& [code, total] : totals)
        m_postings.push_back({&opening, code, SaturatingNeg(total), {}, {}});
    // A bare item supplies Flush with the first day and the description.
    TORZA_Item title;
    title.SetDate(month.FirstDay());
    title.SetContent("開始残高");
    Flush(title, nullptr);
}

void JournalWriter::WriteMonth(const TORZA_Month& month)
{
    const std::vector<TORZA_Item*>& items = month.Items();
    for (std::size_t i = 0; i < items.size();) {
        const TORZA_Item& entry = *items[i];
        if (entry.IsGroupHeader()) {
            std::size_t end = i + 1;
            // Members follow their header and carry its GroupId negated; the run ends at the first
            // item that does not.
            while (end < items.size() && items[end]->GroupId() == -entry.GroupId())
                ++end;
            // A header with no members writes nothing.
            if (end > i + 1) {
                for (std::size_t k = i + 1; k < end; ++k)
                    AddEntry(*items[k], true);
                // The first member stands in for the entry, and the header supplies the date and
                // description.
                Flush(*items[i + 1], &entry);
                i = end;
                continue;
            }
            ++i;
            continue;
        }
        AddEntry(entry, false);
        Flush(entry, nullptr);
        ++i;
    }
}

} // namespace

std::string JournalText(TORZA_Book& book, const JournalRange& range)
{
    JournalWriter writer(book);
    std::string& out = writer.Text();
    out += "; ";
    out += CleanName(book.BookName(), true);
    out += "\n\n";

    std::vector<TYearMonth> months;
    for (const auto& month : book.Months()) {
        const TYearMonth ym{month->Year(), month->Month()};
        // Year-months are compared against the range, and an unset bound leaves that side open.
        if ((range.from.IsSet() && ym < range.from) || (range.to.IsSet() && ym > range.to))
            continue;
        months.push_back(ym);
    }
    bool first = true;
    for (TYearMonth ym : months) {
        const TORZA_Month* month = book.GetMonth(ym);
        if (!month)
            continue;
        // Opening balances are written only when a start month is set, and only before the first
        // month GetMonth returns.
        if (first && range.from.IsSet())
            writer.WriteOpening(*month);
        first = false;
        // Before each month the buffer doubles once less than 64 KiB of it remains free.
        if (out.capacity() - out.size() < 64 * 1024)
            out.reserve(out.capacity() * 2);
        writer.WriteMonth(*month);
    }
    // The writer is discarded here, so its buffer is moved out instead of copied.
    return std::move(out);
}

} // namespace orza
