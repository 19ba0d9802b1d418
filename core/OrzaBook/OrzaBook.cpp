#include "core/OrzaBook/OrzaBook.h"

#include "base/PasswordEncoding.h"
#include "core/MonthReadAhead.h"
#include "core/OrzaXml.h"
#include "core/text/Sjis.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "platform/Prompts.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace orza {


TORZA_Book::TORZA_Book(const std::filesystem::path& dataFolder, std::string bookName,
                       const TORZA_Currencies& currencies, TORZA_Items* clipboard,
                       const BookServices& services)
    : m_services(services),
      m_currencies(&currencies),
      m_clipboard(clipboard),
      m_bookName(std::move(bookName)),
      m_folder(dataFolder / std::filesystem::path(m_bookName)),
      m_defaultCurrency(currencies.FindByCode("JPY")),
      m_accounts(currencies),
      m_classifications(services.prompts),
      m_autoFills(&m_labels),
      m_autoFillModifications(&m_autoFills),
      m_budgets(&currencies),
      m_commonMemo(kDefaultCommonMemo),
      m_undoList(&currencies)
{
    if (m_services.clock)
        m_today = m_services.clock->Today();
    if (m_services.extensions)
        m_calendar = m_services.extensions->MakeCalendar();
}

TORZA_Book::~TORZA_Book()
{
    // The clipboard is shared by every book: take out (and free, when the
    // clipboard owns them) the copies that point into this book, and leave
    // the other books' copies alone.
    if (!m_clipboard)
        return;
    for (int i = m_clipboard->Count() - 1; i >= 0; --i) {
        TORZA_Item* item = (*m_clipboard)[i];
        if (!RefersToThisBook(*item))
            continue;
        m_clipboard->Extract(i);
        if (m_clipboard->OwnsItems())
            delete item;
    }
}

bool TORZA_Book::RefersToThisBook(const TORZA_Item& item) const
{
    if (item.Account() && m_accounts.IndexOf(item.Account()) >= 0)
        return true;
    for (const TORZA_CreditCard* card : {item.Card(), item.SettleCard()}) {
        if (card && m_creditCards.IndexOf(card) >= 0)
            return true;
    }
    for (const TORZA_Label* label : item.Labels().Items()) {
        if (m_labels.Contains(label))
            return true;
    }
    return false;
}

// ---- entry context ---------------------------------------------------------

TORZA_Account* TORZA_Book::FindAccount(int accountId)
{
    return m_accounts.FindById(accountId);
}

TORZA_Account* TORZA_Book::FirstAccount()
{
    return m_accounts.First();
}

TORZA_CreditCard* TORZA_Book::FindCard(int cardId)
{
    return m_creditCards.FindById(cardId);
}

TORZA_Label* TORZA_Book::FindLabel(int labelId)
{
    TORZA_Label* label = m_labels.FindById(labelId);
    return label && !label->Deleted() ? label : nullptr;
}

bool TORZA_Book::ResolveClassification(int classificationId)
{
    return m_classifications.GetOrPlaceholder(classificationId) != nullptr;
}

bool TORZA_Book::IsPendingPurchase(int purchaseId) const
{
    return purchaseId > 0 && m_creditUses.IsPending(purchaseId);
}

std::string TORZA_Book::ScramblePassword() const
{
    return DecodePassword(m_options.Password);
}

// ---- owned sections --------------------------------------------------------

std::string TORZA_Book::HolidayListText() const
{
    return m_calendar ? m_calendar->Text() : m_holidayListText;
}

void TORZA_Book::SetHolidayListText(std::string text)
{
    if (m_calendar) {
        std::vector<std::string> dropped;
        m_calendar->ReadText(text, dropped);
        m_readRepairs.insert(m_readRepairs.end(), dropped.begin(), dropped.end());
    }
    m_holidayListText = std::move(text);
}

bool TORZA_Book::UpdateHolidayRules()
{
    if (!m_calendar || m_readOnly || !m_calendar->UpdateRules(m_services.prompts))
        return false;
    MarkChanged(nullptr);
    m_changed = true;
    return true;
}

void TORZA_Book::SetSizeRec(std::unique_ptr<TXMLItem> element)
{
    m_sizeRec = std::move(element);
}

void TORZA_Book::SetRecentRepParams(std::unique_ptr<TXMLItem> element)
{
    m_recentRepParams = std::move(element);
}

void TORZA_Book::SetMoneyTransferList(std::unique_ptr<TXMLItem> element)
{
    m_moneyTransferList = std::move(element);
}

// ---- opening ---------------------------------------------------------------

TORZA_Book::OpenResult TORZA_Book::Open()
{
    FileOps& files = *m_services.files;
    const std::filesystem::path settingsPath = m_folder / kSettingsFileName;
    if (!files.FileExists(settingsPath)) {
        if (files.FileExists(m_folder / "Bank.txt")) {
            m_legacyFormat = true;
            m_readOnly = true;
            return OpenResult::LegacyRefused;
        }
        // A new book: one cash account, the default labels and the default
        // classification tree (book creation may replace the tree).
        if (m_accounts.Empty())
            m_accounts.AddCashAccount(m_defaultCurrency);
        if (m_labels.Empty())
            m_labels.CreateDefaults();
        if (m_classifications.Count() == 0)
            m_classifications.LoadDefaults();
    } else {
        // The character tables take some milliseconds to build on first
        // use: they are built while the settings file is parsed.
        std::future<void> tables;
        try {
            tables = std::async(std::launch::async, [] { FromSjis("\x82\xa0"); });
        } catch (const std::system_error&) {
            // no thread: they are built when first needed
        }
        TXMLProject document(m_services.prompts);
        TXMLItem* settings = nullptr;
        // A file cut short, or a scrambled one read under the wrong password,
        // would otherwise read as missing sections and get their defaults.
        if (document.LoadFromFile(settingsPath, files) && document.TopClosed() &&
            document.BodyReadable())
            settings = document.FindElement("OrzaMoneyBookSettings");
        if (!settings) {
            // Never let a later save replace a settings file we could not
            // read with an empty book.
            m_readOnly = true;
            return OpenResult::Unreadable;
        }
        const int version = settings->GetAttrInt("AppVersion", 0);
        if (version >= kFirstTooNewVersion) {
            m_settingsVersion = version;
            return OpenResult::TooNew;
        }
        ReadSettings(*settings);
    }

    m_shopListState = LoadShopList(files, m_folder / kShopListFileName, m_shopList);
    m_descriptionListState =
        LoadDescriptionList(files, m_folder / kDescriptionListFileName, m_descriptionMap);

    m_isSample = m_bookName == kSampleBookName;
    if (m_workingStart.IsSet() && m_workingEnd.IsSet() && m_workingStart <= m_workingEnd) {
        for (TYearMonth ym = m_workingStart; ym <= m_workingEnd; ym = ym.Next()) {
            if (!m_months.Find(ym.year, ym.month))
                m_months.Add(NewMonth(ym));
        }
    }
    return OpenResult::Opened;
}

// ---- months ----------------------------------------------------------------

std::unique_ptr<TORZA_Month> TORZA_Book::NewMonth(TYearMonth ym) const
{
    return std::make_unique<TORZA_Month>(m_currencies, ym.year, ym.month);
}

void TORZA_Book::SetWorkingRange(TYearMonth first, TYearMonth last)
{
    m_workingStart = first;
    m_workingEnd = last;
}

void TORZA_Book::SetRecordedRange(TYearMonth first, TYearMonth last)
{
    m_recordedStart = first;
    m_recordedEnd = last;
}

bool TORZA_Book::InWorkingRange(TYearMonth ym) const
{
    return m_workingStart.IsSet() && m_workingEnd.IsSet() && m_workingStart <= ym &&
           ym <= m_workingEnd;
}

TORZA_Month* TORZA_Book::CreateMonth(TYearMonth ym)
{
    TORZA_Month* month = m_months.Add(NewMonth(ym));
    month->SetLoaded(true);
    month->SetNotesLoaded(true);
    month->SetBalancesStale(true);
    if (!m_workingStart.IsSet() || !m_workingEnd.IsSet()) {
        m_workingStart = m_workingEnd = ym;
        m_recordedStart = m_recordedEnd = ym;
    } else {
        m_workingStart = std::min(m_workingStart, ym);
        m_workingEnd = std::max(m_workingEnd, ym);
    }
    return month;
}

TORZA_Month* TORZA_Book::GetMonth(TYearMonth ym, bool create, bool noRecalc)
{
    if (!ym.IsSet() || ym.month < 1 || ym.month > 12)
        return nullptr;
    TORZA_Month* month = m_months.Find(ym.year, ym.month);
    if (!month) {
        if (InWorkingRange(ym)) {
            // Inside the range a file may exist even though no object was
            // made for it: read it rather than shadow it with an empty month.
            month = m_months.Add(NewMonth(ym));
        } else if (create) {
            month = CreateMonth(ym);
            // A stored month outside the range is read before anything is
            // added to it; an empty month must never be saved over it.
            if (m_services.files->FileExists(m_folder / month->FileName())) {
                month->SetLoaded(false);
                month->SetNotesLoaded(false);
            }
        } else {
            return nullptr;
        }
    }
    if (!month->Loaded())
        LoadMonth(*month);
    if (!noRecalc && month->BalancesStale())
        RecalcMonth(ym);
    return month;
}

TORZA_Month* TORZA_Book::GetMonthOf(double day, bool create, bool noRecalc)
{
    return GetMonth(YearMonthOfDay(day), create, noRecalc);
}

void TORZA_Book::LoadMonth(TORZA_Month& month)
{
    LoadMonth(month, nullptr);
}

void TORZA_Book::LoadMonth(TORZA_Month& month, MonthReadAhead* ahead)
{
    if (month.Loaded())
        return;
    TORZA_Month::LoadResult result;
    const std::optional<std::size_t> index =
        ahead ? ahead->IndexOf(month.Year(), month.Month()) : std::nullopt;
    if (index) {
        MonthFileRead read = ahead->Take(*index);
        result = month.Load(read, *this);
        ahead->Recycle(std::move(read.document));
    } else {
        result = month.Load(m_folder, *this, *m_services.files);
    }
    if (result == TORZA_Month::LoadResult::Unreadable && m_services.prompts && !m_quiet) {
        m_services.prompts->MessageDialog(
            "家計簿「" + m_bookName + "」の" + month.FileName() +
                "を読み込めませんでした。\rこの月のデータは表示されず、ファイルは上書きされません。",
            MsgType::Warning, Btn::OK, 0, 0);
    }
    month.SetLoaded(true);
    month.SetNotesLoaded(true);
    // A month without a file still carries the balances of the month before
    // it to the month after it.
    month.SetBalancesStale(true);
    Regroup(month);
}

std::unique_ptr<MonthReadAhead> TORZA_Book::ReadAhead(const std::vector<TORZA_Month*>& months) const
{
    if (!m_services.parallelReads || months.size() < 2)
        return nullptr;
    const int threads = MonthReadAhead::DefaultThreads();
    if (threads == 0)
        return nullptr;
    std::vector<std::pair<int, int>> list;
    list.reserve(months.size());
    for (const TORZA_Month* month : months)
        list.emplace_back(month->Year(), month->Month());
    return std::make_unique<MonthReadAhead>(*m_services.files, m_folder, std::move(list), threads);
}

void TORZA_Book::LoadMonths(TYearMonth first, TYearMonth last)
{
    std::vector<TORZA_Month*> pending;
    for (const auto& month : m_months) {
        const TYearMonth ym{month->Year(), month->Month()};
        if (!month->Loaded() && first <= ym && ym <= last)
            pending.push_back(month.get());
    }
    const std::unique_ptr<MonthReadAhead> ahead = ReadAhead(pending);
    for (TORZA_Month* month : pending)
        LoadMonth(*month, ahead.get());
}

TORZA_Month* TORZA_Book::NextMonthWithObject(TYearMonth ym) const
{
    if (!m_workingEnd.IsSet())
        return nullptr;
    for (TYearMonth at = ym.Next(); at <= m_workingEnd; at = at.Next()) {
        if (TORZA_Month* month = m_months.Find(at.year, at.month))
            return month;
    }
    return nullptr;
}

TORZA_Month* TORZA_Book::PreviousMonthWithObject(TYearMonth ym) const
{
    if (!m_workingStart.IsSet())
        return nullptr;
    for (TYearMonth at = ym.Previous(); at >= m_workingStart; at = at.Previous()) {
        if (TORZA_Month* month = m_months.Find(at.year, at.month))
            return month;
    }
    return nullptr;
}

void TORZA_Book::RecomputeRecordedRange()
{
    if (!m_changed)
        return;
    TYearMonth first;
    TYearMonth last;
    std::vector<TYearMonth> present;
    present.reserve(static_cast<std::size_t>(m_months.Count()));
    for (const auto& month : m_months)
        present.push_back({month->Year(), month->Month()});
    for (TYearMonth ym : present) {
        if (m_recordedStart.IsSet() && ym < m_recordedStart)
            continue;
        TORZA_Month* month = GetMonth(ym, false, true);
        if (!month)
            continue;
        bool hasData = !month->Empty();
        for (int day = 1; !hasData && day <= month->DaysInMonth(); ++day) {
            const std::string& note = month->DayNote(day);
            hasData = note.find_first_not_of(" \t\r\n") != std::string::npos;
        }
        if (!hasData)
            continue;
        if (!first.IsSet())
            first = ym;
        last = ym;
    }
    if (first.IsSet())
        SetRecordedRange(first, last);
    else if (!m_recordedStart.IsSet() && m_currentMonth.IsSet())
        SetRecordedRange(m_currentMonth, m_currentMonth);
    // With no data at all a range that was set stays as it is, so that no
    // stored month can fall outside the range of the next opening.
}

void TORZA_Book::ExtendRecordedStart(TYearMonth ym)
{
    // Only the start moves: the months after it keep their place in the
    // range until the next recomputation.
    if (!m_recordedStart.IsSet()) {
        SetRecordedRange(ym, ym);
    } else if (ym < m_recordedStart) {
        m_recordedStart = ym;
    }
}

// ---- change tracking -------------------------------------------------------

void TORZA_Book::AddObserver(BookObserver* observer)
{
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void TORZA_Book::RemoveObserver(BookObserver* observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer),
                      m_observers.end());
}

void TORZA_Book::MarkChanged(const TORZA_Item* entry)
{
    if (!m_trackChanges) {
        // Not a change to save, but the balances still have to follow.
        if (entry && entry->Date() > 0) {
            const TYearMonth ym = YearMonthOfDay(entry->Date());
            if (TORZA_Month* month = m_months.Find(ym.year, ym.month))
                month->SetBalancesStale(true);
        }
        return;
    }
    if (entry && entry->Date() > 0) {
        if (TORZA_Month* month = GetMonthOf(entry->Date(), true, true)) {
            month->SetBalancesStale(true);
            month->SetModified(true);
        }
    }
    // A copy: an observer may unregister itself while being told.
    const std::vector<BookObserver*> observers = m_observers;
    for (BookObserver* observer : observers)
        observer->BookChanged();
    m_changed = true;
}

void TORZA_Book::RequestSave(TYearMonth ym)
{
    if (TORZA_Month* month = GetMonth(ym, false, true))
        month->SetSaveRequested(true);
    MarkChanged(nullptr);
}

// ---- saving ----------------------------------------------------------------

namespace {

struct BuiltMonthFile {
    FileResult result;
    MonthFileAction action;
};

// Builds the files of the months, on helper threads as well when there are
// enough of them (saving a whole book builds hundreds), and runs alongside
// on this thread, before its share of the months, which must only read the
// book too. Building only reads the book and the month, and each file has a
// document of its own, so the bytes are the same on any thread; the results
// keep the months' order. Nothing may change the book meanwhile: the caller
// waits here.
std::vector<BuiltMonthFile> BuildMonthFiles(const std::vector<TORZA_Month*>& months,
                                            const EntryContext& context,
                                            const std::function<void()>& alongside)
{
    std::vector<BuiltMonthFile> built(months.size());
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    std::mutex errorMutex;
    std::exception_ptr error;
    const auto work = [&] {
        try {
            for (std::size_t i = next++; i < months.size() && !stop; i = next++)
                built[i].result = months[i]->BuildFile(context, built[i].action);
        } catch (...) {
            // Out of memory, most likely: handed to the caller below.
            const std::lock_guard lock(errorMutex);
            if (!error)
                error = std::current_exception();
            stop = true;
        }
    };

    constexpr std::size_t kMonthsPerHelper = 8;
    constexpr unsigned kMaxHelpers = 3;
    const unsigned cores = std::thread::hardware_concurrency();
    const std::size_t helpers = std::min<std::size_t>(
        {cores > 1 ? cores - 1 : 0, kMaxHelpers, months.size() / kMonthsPerHelper});
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < helpers; ++i) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break; // fewer helpers: this thread builds what is left
        }
    }
    std::exception_ptr own;
    try {
        alongside();
    } catch (...) {
        own = std::current_exception();
        stop = true;
    }
    if (!own)
        work();
    for (std::thread& thread : threads)
        thread.join();
    if (own)
        std::rethrow_exception(own);
    if (error)
        std::rethrow_exception(error);
    return built;
}

} // namespace

int TORZA_Book::Save(bool ask)
{
    if (!m_changed || m_readOnly)
        return Mr::Yes;
    if (ask && !m_options.AutoSave) {
        if (!m_services.prompts)
            return Mr::Cancel;
        const int answer = m_services.prompts->MessageDialog(
            "家計簿「" + m_bookName + "」は編集されています。\r保存しますか？",
            MsgType::Confirmation, Btn::YesNoCancel, 0, 0);
        if (answer != Mr::Yes)
            return answer;
    }
    RecomputeRecordedRange();
    if (!SaveFiles()) {
        if (m_services.prompts && !m_quiet)
            m_services.prompts->MessageDialog("家計簿「" + m_bookName + "」を保存できませんでした。\r" +
                                                  m_lastSaveError,
                                              MsgType::Error, Btn::OK, 0, 0);
        return Mr::Cancel;
    }
    m_changed = false;
    m_savedOnce = true;
    return Mr::Yes;
}

bool TORZA_Book::SaveFiles()
{
    FileOps& files = *m_services.files;
    m_lastSaveError.clear();
    auto fail = [this](const std::string& what, const FileResult& result) {
        m_lastSaveError = what + "\r" + result.error;
        return false;
    };

    if (!files.FolderExists(m_folder)) {
        FileResult made = files.CreateFolders(m_folder);
        if (!made)
            return fail("フォルダ「" + m_folder.string() + "」を作成できませんでした。", made);
    }

    // Every month to write is loaded and brought up to date first; then
    // all the files are built, the months' alongside the settings (see
    // BuildMonthFiles).
    std::vector<TORZA_Month*> toBuild;
    for (const auto& owned : m_months) {
        TORZA_Month* month = owned.get();
        if (!month->Modified() && !month->SaveRequested())
            continue;
        if (!month->Loaded())
            LoadMonth(*month);
        // A month whose file could not be read takes no input, so with
        // nothing in it there is nothing of the user's to save: its file
        // simply stays. Only what reached it some other way is reported.
        if (month->FileUnreadable() && month->Empty() && !month->HasNotes()) {
            month->FileSaved();
            month->SetSaveRequested(false);
            continue;
        }
        // The stored closing balances must be current.
        if (month->BalancesStale())
            RecalcMonth({month->Year(), month->Month()});
        toBuild.push_back(month);
    }
    // Every file goes in one batch: the settings name cards and
    // classifications that the months refer to, so the files are replaced
    // all together or not at all. Settings first, so that a crash in the
    // middle of the renames leaves new settings rather than new months.
    std::vector<FileWrite> batch;
    const bool saveShopList = m_shopListState != ListFileState::Unreadable;
    const bool saveDescriptions = m_descriptionListState != ListFileState::Unreadable;
    std::vector<BuiltMonthFile> built = BuildMonthFiles(toBuild, *this, [&] {
        TXMLProject document(m_services.prompts);
        BuildSettings(document);
        batch.push_back(FileWrite::Replace(m_folder / kSettingsFileName, document.ToBytes()));
        if (saveShopList)
            batch.push_back(FileWrite::Replace(m_folder / kShopListFileName, ShopListBytes(m_shopList)));
        if (saveDescriptions)
            batch.push_back(FileWrite::Replace(m_folder / kDescriptionListFileName,
                                               DescriptionListBytes(m_descriptionMap)));
    });

    std::vector<TORZA_Month*> saved;
    // A month whose stored file could not be read is left out (its file must
    // not be overwritten); everything else is still saved, so that one
    // damaged file never keeps the rest of the user's work from the disk.
    std::string skipped;
    for (std::size_t i = 0; i < toBuild.size(); ++i) {
        TORZA_Month* month = toBuild[i];
        BuiltMonthFile& file = built[i];
        if (!file.result) {
            if (skipped.empty())
                skipped = month->FileName() + "\r" + file.result.error;
            continue;
        }
        const std::filesystem::path path = m_folder / month->FileName();
        if (file.action.kind == MonthFileAction::Kind::Write)
            batch.push_back(FileWrite::Replace(path, std::move(file.action.bytes)));
        else if (file.action.kind == MonthFileAction::Kind::Remove)
            batch.push_back(FileWrite::Remove(path));
        saved.push_back(month);
    }

    if (FileResult written = files.WriteFilesAtomic(batch); !written) {
        m_lastSaveError = written.error;
        return false;
    }
    if (saveShopList)
        m_shopListState = ListFileState::Loaded;
    if (saveDescriptions)
        m_descriptionListState = ListFileState::Loaded;
    for (TORZA_Month* month : saved) {
        month->FileSaved();
        month->SetSaveRequested(false);
    }
    if (!skipped.empty()) {
        m_lastSaveError = skipped;
        return false;
    }
    return true;
}

} // namespace orza
