// The book's settings file "Preferences.oza": the top element
// "OrzaMoneyBookSettings" with the book-level values and one section per
// component, in a fixed order.

#include "core/OrzaBook/OrzaBook.h"

#include "core/OptionRanges.h"
#include "core/OrzaCurrency.h"
#include "core/OrzaXml.h"
#include "platform/Prompts.h"

#include <string_view>
#include <vector>

namespace orza {

namespace {

// Name of the single element BuildSettings adds under the document root.
constexpr std::string_view kTopElement = "OrzaMoneyBookSettings";

// Accepts CR, LF or CRLF breaks and drops empty pieces. For example, "a\r\n\r\nb" gives {"a",
// "b"}: the second CRLF yields end == start, so no line is added for it.
std::vector<std::string> SplitLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > start)
            lines.emplace_back(text.substr(start, end - start));
        start = end;
        if (start < text.size() && text[start] == '\r')
            ++start;
        if (start < text.size() && text[start] == '\n')
            ++start;
    }
    return lines;
}

// Joins with CRLF and adds no trailing break. SplitLines gives back the same list only when no
// element is empty or holds a line break.
std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += "\r\n";
        text += lines[i];
    }
    return text;
}

// A missing attribute reads as 0 and fails the check. Any part out of range, such as month 13,
// gives an unset TYearMonth, and ReadSettings then leaves the ranges unchanged.
TYearMonth RangeEnd(const TXMLItem& settings, std::string_view year, std::string_view month)
{
    const int y = settings.GetAttrInt(year, 0);
    const int m = settings.GetAttrInt(month, 0);
    if (m < 1 || m > 12 || y < 1 || y > 9999)
        return {};
    return {y, m};
}

// Takes a section out of the parsed document so that the book can keep it
// and write it back as it was.
std::unique_ptr<TXMLItem> TakeChild(TXMLItem& settings, std::string_view name)
{
    // Detaching moves ownership to the caller and removes the section from settings, so later
    // FindSection calls on the same document no longer see it.
    const TXMLItem* child = settings.FindSection(name);
    if (!child || !child->Parent())
        return nullptr;
    return child->Parent()->DetachChild(child);
}

// Appends a deep copy of source as the last child of parent, copying name, base64 text, value and
// attributes, with the children in document order.
void CopyElement(const TXMLItem& source, TXMLItem& parent)
{
    auto copyOne = [](const TXMLItem& from, TXMLItem& to) -> TXMLItem& {
        TXMLItem& copy = to.AddChild(from.Name());
        copy.SetBase64Text(from.Base64Text());
        copy.SetValue(from.Value());
        for (const XMLAttr& attr : from.Attrs())
            copy.SetAttr(attr.name, attr.value);
        return copy;
    };
    // Pre-order with an explicit stack, like the rest of the XML layer: a
    // kept section is the user's file and may nest as deep as the reader
    // allows.
    struct Pending {
        const TXMLItem* source;
        TXMLItem* copy;
        int next;
    };
    // next is the index of the source child to copy next. top is not used after push_back, which
    // may move the stack's elements.
    std::vector<Pending> stack{{&source, &copyOne(source, parent), 0}};
    while (!stack.empty()) {
        Pending& top = stack.back();
        if (top.next >= top.source->Children().Count()) {
            stack.pop_back();
            continue;
        }
        const TXMLItem& child = top.source->Children()[top.next++];
        TXMLItem& copy = copyOne(child, *top.copy);
        stack.push_back({&child, &copy, 0});
    }
}

} // namespace

// The order matters. The default currency and version are read before the classifications and
// accounts that use them, and accounts before cards, which are resolved against them. Accounts,
// cards and labels all come before the auto-fills that refer to them. The kept sections are taken
// out last, after every FindSection lookup.
bool TORZA_Book::ReadSettings(TXMLItem& settings)
{
    // This version selects the legacy conversions below and is passed on to the classification
    // reader.
    m_settingsVersion = settings.GetAttrInt("AppVersion", 0);

    // The folder's name is the book's name; the stored one only stands in
    // when the book has no folder name.
    const std::string storedName = settings.GetAttrText("BookName");
    if (m_bookName.empty())
        m_bookName = storedName;
    m_maxGroupId = settings.GetAttrInt("MaxGroupID", 0);
    // A code that is unknown or missing leaves m_defaultCurrency as it was.
    if (const TORZA_Currency* currency =
            m_currencies->FindByCode(settings.GetAttrText("DefaultCurrencyCode")))
        m_defaultCurrency = currency;
    const TYearMonth first = RangeEnd(settings, "FirstYear", "FirstMonth");
    const TYearMonth last = RangeEnd(settings, "LastYear", "LastMonth");
    // The range is applied only when both ends are valid and in order. The working range and the
    // recorded range are then set to the same months.
    if (first.IsSet() && last.IsSet() && first <= last) {
        SetWorkingRange(first, last);
        SetRecordedRange(first, last);
    }

    m_options.Read(settings);
    // Each note from ClampBookOptions describes a value that was forced into range; it is kept
    // with an "option " prefix.
    for (const std::string& note : ClampBookOptions(m_options))
        m_readRepairs.push_back("option " + note);

    // Files from before multi-currency support get their currency from the old mark. The notice
    // appears only when prompts exist, the book is not quiet and a currency was found. The book is
    // marked changed so it is saved in the new form.
    if (m_settingsVersion <= kLastSingleCurrencyVersion) {
        m_defaultCurrency = CurrencyFromOldMark(m_options.CurrencyMark, *m_currencies, m_defaultCurrency);
        if (m_services.prompts && !m_quiet && m_defaultCurrency)
            m_services.prompts->MessageDialog(MultiCurrencyNotice(m_bookName, *m_defaultCurrency),
                                              MsgType::Information, Btn::OK, 0, 0);
        m_changed = true;
    }
    if (m_settingsVersion < kFirstGraphColourVersion) {
        ApplyOldGraphDefaults(m_options);
        m_changed = true;
    }

    m_labels.ReadFrom(settings);

    ClassificationReadOptions classificationOptions;
    classificationOptions.appVersion = m_settingsVersion;
    classificationOptions.defaultCurrency = m_defaultCurrency;
    classificationOptions.currencies = m_currencies;
    // Old files hold a monthly budget per classification. The classification reader hands each one
    // over through this callback, which writes it into the common budget.
    classificationOptions.legacyBudget = [this](int classificationId, const TORZA_IntlMoney& monthly) {
        m_budgets.Common().Amounts().Get(classificationId) = monthly;
    };
    m_classifications.ReadFrom(settings, classificationOptions);

    // If reading fails or yields no accounts, a cash account in the default currency is added so
    // the book is not left without one.
    if (!m_accounts.ReadFrom(settings, m_defaultCurrency) || m_accounts.Empty())
        m_accounts.AddCashAccount(m_defaultCurrency);
    bool cardsRepaired = false;
    m_creditCards.ReadFrom(settings, m_accounts, cardsRepaired);
    if (cardsRepaired)
        m_changed = true;
    // Repairs made while resolving the auto-fills' references are added to m_readRepairs.
    m_autoFills.ReadFrom(settings, m_accounts, m_creditCards, m_labels,
                         m_options.AutoFillDispYYYYMMDD, &m_readRepairs);
    m_creditUses.ReadFrom(settings);
    m_autoFillModifications.ReadFrom(settings);

    if (const TXMLItem* memo = settings.FindSection("CommonMemo"))
        m_commonMemo = memo->GetAttrText("Content");
    if (const TXMLItem* hints = settings.FindSection("DisabledHints"))
        m_disabledHints = SplitLines(hints->GetAttrText("Content"));
    if (const TXMLItem* sources = settings.FindSection("iPhoneURL")) {
        m_cashFlowSource = sources->GetAttrText("CashFlow");
        m_comptaSource = sources->GetAttrText("iCompta");
    }
    if (const TXMLItem* removed = settings.FindSection("RemovedComments"))
        m_removedComments = SplitLines(removed->GetAttrText("Content"));
    if (const TXMLItem* removed = settings.FindSection("RemovedShops"))
        m_removedShops = SplitLines(removed->GetAttrText("Content"));
    if (const TXMLItem* holidays = settings.FindSection("HolidayList"))
        SetHolidayListText(holidays->GetAttrText("Content"));

    // The map is cleared first, so a file without this section leaves it empty rather than holding
    // earlier keys.
    m_importAccountMap.Clear();
    if (const TXMLItem* matching = settings.FindSection("ImportAccountMatchingInfo")) {
        for (const TXMLItem& item : matching->Children()) {
            if (item.IsNamed("ImpAccItem"))
                m_importAccountMap.SetValue(item.GetAttrText("Key"), item.GetAttrInt("Value", 0));
        }
    }

    m_budgets.ReadFrom(settings);

    // Each member is assigned only when its section was found; otherwise it keeps its previous
    // value.
    if (auto sizeRec = TakeChild(settings, "SizeRec"))
        m_sizeRec = std::move(sizeRec);
    if (auto transfers = TakeChild(settings, "MoneyTransferList"))
        m_moneyTransferList = std::move(transfers);
    if (auto reports = TakeChild(settings, "RecentRepParams"))
        m_recentRepParams = std::move(reports);
    return true;
}

// Writes the book values as attributes, then each section in a fixed order. ReadSettings finds
// sections by name, so this order shapes the file but not the reading.
void TORZA_Book::BuildSettings(TXMLProject& document)
{
    document.SetIndent(true);
    document.SetBase64Values(true);
    TXMLItem& settings = document.Root().AddChild(kTopElement);
    settings.SetAttrInt("AppVersion", kSettingsAppVersion);
    settings.SetAttrText("BookName", m_bookName);
    // When the book has no default currency, "JPY" is written.
    settings.SetAttrText("DefaultCurrencyCode", m_defaultCurrency ? m_defaultCurrency->Code() : "JPY");
    // The recorded range is stored, not the working range.
    settings.SetAttrInt("FirstYear", m_recordedStart.year);
    settings.SetAttrInt("FirstMonth", m_recordedStart.month);
    settings.SetAttrInt("LastYear", m_recordedEnd.year);
    settings.SetAttrInt("LastMonth", m_recordedEnd.month);
    settings.SetAttrInt("MaxGroupID", m_maxGroupId);

    m_options.Write(settings);
    m_labels.WriteTo(settings);
    m_classifications.WriteTo(settings);
    m_accounts.WriteTo(settings);
    m_creditCards.WriteTo(settings);
    m_autoFills.WriteTo(settings);
    m_creditUses.WriteTo(settings);
    settings.AddChild("CommonMemo").SetAttrText("Content", m_commonMemo);
    settings.AddChild("HolidayList").SetAttrText("Content", HolidayListText());

    TXMLItem& matching = settings.AddChild("ImportAccountMatchingInfo");
    for (int i = 0; i < m_importAccountMap.Count(); ++i) {
        TXMLItem& item = matching.AddChild("ImpAccItem");
        item.SetAttrText("Key", m_importAccountMap.KeyAt(i));
        item.SetAttrInt("Value", m_importAccountMap.ValueAt(i));
    }

    m_budgets.WriteTo(settings);

    // Sections kept for their owners are written back as they were read.
    auto writeKept = [&settings](const std::unique_ptr<TXMLItem>& kept, std::string_view name) {
        if (kept)
            CopyElement(*kept, settings);
        else
            settings.AddChild(name);
    };
    writeKept(m_sizeRec, "SizeRec");
    settings.AddChild("DisabledHints").SetAttrText("Content", JoinLines(m_disabledHints));
    TXMLItem& sources = settings.AddChild("iPhoneURL");
    sources.SetAttrText("CashFlow", m_cashFlowSource);
    sources.SetAttrText("iCompta", m_comptaSource);
    writeKept(m_recentRepParams, "RecentRepParams");
    writeKept(m_moneyTransferList, "MoneyTransferList");
}

} // namespace orza
