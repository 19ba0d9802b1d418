// check: every repair that reading the book makes, without saving any.
//
// The book reads a month quietly: unknown references are dropped, entries
// without a date are left out, receipt groups are rebuilt. To name those
// repairs each month file is read a second time here, through a context that
// notes every reference it cannot resolve; then the book loads the month and
// runs its balance pass, whose repairs mark the book changed.

#include "app/cli/CliOutput.h"
#include "app/cli/CliSession.h"

#include "core/OrzaReceiptGroups.h"
#include "core/OrzaXml.h"
#include "credit/Revolving.h"

#include <map>

namespace orza::cli {

namespace {

// Forwards to the book and counts what it could not resolve.
class RecordingContext final : public EntryContext {
public:
    explicit RecordingContext(TORZA_Book& book) : m_book(book) {}

    const TORZA_Currencies& Currencies() const override { return m_book.Currencies(); }
    const TORZA_Currency* DefaultCurrency() const override { return m_book.DefaultCurrency(); }
    TORZA_Account* FindAccount(int accountId) override
    {
        TORZA_Account* account = m_book.FindAccount(accountId);
        if (!account)
            ++m_missing["unknown account " + std::to_string(accountId)];
        return account;
    }
    TORZA_Account* FirstAccount() override { return m_book.FirstAccount(); }
    TORZA_CreditCard* FindCard(int cardId) override
    {
        TORZA_CreditCard* card = m_book.FindCard(cardId);
        if (!card)
            ++m_missing["unknown card " + std::to_string(cardId)];
        return card;
    }
    TORZA_Label* FindLabel(int labelId) override
    {
        TORZA_Label* label = m_book.FindLabel(labelId);
        if (!label)
            ++m_missing["unknown or deleted label " + std::to_string(labelId)];
        return label;
    }
    bool ResolveClassification(int classificationId) override
    {
        const bool known = m_book.Classifications().FindById(classificationId) != nullptr;
        const bool resolved = m_book.ResolveClassification(classificationId);
        if (!resolved)
            ++m_missing["unusable classification " + std::to_string(classificationId)];
        else if (!known)
            ++m_missing["unknown classification " + std::to_string(classificationId) +
                        " (placeholder made)"];
        return resolved;
    }
    bool IsPendingPurchase(int purchaseId) const override
    {
        return m_book.IsPendingPurchase(purchaseId);
    }

    // What was missing and how many references named it.
    const std::map<std::string, int>& Missing() const { return m_missing; }

private:
    TORZA_Book& m_book;
    std::map<std::string, int> m_missing;
};

struct Findings {
    int repairs = 0;
    bool unreadable = false;

    void Report(const std::string& where, const std::string& what)
    {
        PrintRecord({where, EscapeField(what)});
        ++repairs;
    }
};

// The repairs made while reading the month's file; the book is told nothing.
void DiagnoseMonthFile(CliSession& session, TYearMonth ym, Findings& findings)
{
    TORZA_Book& book = session.Book();
    const std::string where = FormatYearMonth(ym);
    const std::filesystem::path path = book.Folder() / TORZA_Month::FileName(ym.year, ym.month);
    if (!session.Files().FileExists(path))
        return;
    std::string bytes;
    if (!session.Files().ReadFile(path, bytes)) {
        findings.Report(where, "the month file cannot be read");
        findings.unreadable = true;
        return;
    }
    TXMLProject document;
    document.LoadFromBytes(bytes);
    const TXMLItem* data = document.Root().FindElement("MonthData");
    TORZA_Month month(&book.Currencies(), ym.year, ym.month);
    RecordingContext context(book);
    if (!data || !month.ReadDocument(document, context)) {
        findings.Report(where, "the month file holds no month data and is ignored");
        findings.unreadable = true;
        return;
    }

    for (const auto& [what, count] : context.Missing())
        findings.Report(where, what + " dropped from " + std::to_string(count) +
                                   (count == 1 ? " entry" : " entries"));
    int stored = 0;
    if (const TXMLItem* items = data->FindChild("Items")) {
        for (const TXMLItem& element : items->Children()) {
            (void)element;
            ++stored;
        }
    }
    if (const int dropped = stored - month.Count(); dropped > 0)
        findings.Report(where, std::to_string(dropped) +
                                   (dropped == 1 ? " entry" : " entries") +
                                   " without a valid date left out");
    const int version = data->GetAttrInt("AppVersion", 0);
    if (version < kMonthFileCurrentFormat)
        findings.Report(where, "stored in an old format (AppVersion " + std::to_string(version) +
                                   "), rewritten at the next save");
    int scratchGroupId = book.MaxGroupId();
    if (Regroup(month, scratchGroupId, nullptr))
        findings.Report(where, "entry order or receipt groups rebuilt");
}

} // namespace

int RunCheck(CliSession& session, const Args& args)
{
    if (args.size() != 1) {
        Complain("usage: check BOOK");
        return kExitFailure;
    }
    if (!session.OpenBook(args[0], false))
        return kExitFailure;
    TORZA_Book& book = session.Book();
    Findings findings;
    if (book.Changed())
        findings.Report("settings", "the settings were converted or repaired on reading");
    for (const std::string& repair : book.ReadRepairs())
        findings.Report("settings", repair);
    for (int i = 0; i < book.CreditCards().Count(); ++i) {
        const TORZA_CreditCard& card = book.CreditCards()[i];
        const std::string which = "card " + std::to_string(card.CardId());
        if (card.AccountRepaired())
            findings.Report("settings", which + ": payment account " + std::to_string(card.MissingAccountId()) +
                                            " missing, settles from the first account");
        if (!RevoTermsProblem(card.RevoTerms()).empty())
            findings.Report("settings", which + ": revolving terms damaged, no automatic revolving payments");
    }

    // Changes are tracked so that the balance pass reports its repairs
    // through Changed; nothing is saved.
    book.SetTrackChanges(true);
    for (TYearMonth ym : session.MonthList()) {
        DiagnoseMonthFile(session, ym, findings);
        book.SetChanged(false);
        if (!book.GetMonth(ym))
            continue;
        if (book.Changed())
            findings.Report(FormatYearMonth(ym),
                            "entries without account or card given the first account");
    }
    if (findings.unreadable)
        return kExitFailure;
    return findings.repairs > 0 ? kExitRepaired : kExitOk;
}

} // namespace orza::cli
