#pragma once
// One open household book: it owns its accounts, cards, classifications,
// labels, templates, budgets, options and months, loads months from its
// folder on demand, keeps balances current, applies every edit a window
// makes (with its consequences on cards, groups and balances), records undo
// steps and saves safely.

#include "core/OrzaAccount.h"
#include "core/OrzaAssocArray.h"
#include "core/OrzaAutoFill.h"
#include "core/OrzaBook/BookExtensions.h"
#include "core/OrzaBookLists.h"
#include "core/OrzaBookOptions.h"
#include "core/OrzaBudget.h"
#include "core/OrzaClassification.h"
#include "core/OrzaCreditCard.h"
#include "core/OrzaCreditUse.h"
#include "core/OrzaEntryContext.h"
#include "core/OrzaItem.h"
#include "core/OrzaLabels.h"
#include "core/UOrzaMonth.h"
#include "core/YearMonth.h"
#include "platform/FolderPaths.h" // kSampleBookName

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orza {

class CardSettlement;
class Clock;
class FileOps;
class Prompts;
class Trash;
class TXMLItem;
class TXMLProject;

inline constexpr const char* kSettingsFileName = "Preferences.oza";
inline constexpr const char* kDefaultCommonMemo =
    "ここには共通のメモを書くことが出来ます。\r\n備忘録やToDoリストとしてご活用ください。";
// The "AppVersion" this program writes, and the first one it refuses.
inline constexpr int kSettingsAppVersion = ORZA_APP_VERSION;
inline constexpr int kFirstTooNewVersion = 575;

// Which fields of TORZA_ItemEditRec an edit uses.
enum EditFlag : std::uint16_t {
    kEditAmounts = 0x0001,
    kEditPayment = 0x0002,     // account and card
    kEditRevolving = 0x0004,
    kEditClassification = 0x0008,
    kEditDate = 0x0010,
    kEditShop = 0x0020,
    kEditContent = 0x0040,
    kEditShiftMonths = 0x0080,
    kEditRevolvingAutoPay = 0x0100,
    kEditRevolvingPay = 0x0200,
    kEditOtherSettlement = 0x0400,
    kEditInstallment = 0x0800,
    kEditHandlingFee = 0x1000,
};

// An edit as a window describes it; the flags say which fields count.
struct TORZA_ItemEditRec {
    double Date = 0;
    std::string Shop;
    std::string Content;
    Amount IncomeAmount = 0;
    Amount ExpenseAmount = 0;
    Amount HandlingFee = 0;
    Amount RemainingDebt = 0;
    int ClassificationId = -1;
    TORZA_Account* Account = nullptr;
    TORZA_CreditCard* Card = nullptr;
    int ShiftMonths = 0;
    int InstallmentId = 0;
    bool Revolving = false;
};

// Told about every change of the book (open report windows refresh).
class BookObserver {
public:
    virtual ~BookObserver() = default;
    virtual void BookChanged() = 0;
};

// The outside world a book talks to. Prompts may be null (no questions are
// asked, no beeps sound); the others are required.
struct BookServices {
    FileOps* files = nullptr;
    Prompts* prompts = nullptr;
    const Clock* clock = nullptr;
    Trash* trash = nullptr;
    // The card rules; null leaves card purchases pending.
    CardSettlement* cards = nullptr;
    // The holiday calendar and the month generators; null: days off are
    // Saturdays and Sundays and nothing is generated.
    const BookExtensions* extensions = nullptr;
    // files may be asked to read from several threads at once: a run of
    // months that must be loaded together (to bring the balances of a late
    // month up to date, say) is then read and parsed on a few threads.
    bool parallelReads = false;
};

class MonthReadAhead;

class TORZA_Book : public EntryContext {
public:
    // Create: every component empty, the folder from the data folder and the
    // name, today's date from the clock, the default common memo.
    TORZA_Book(const std::filesystem::path& dataFolder, std::string bookName,
               const TORZA_Currencies& currencies, TORZA_Items* clipboard,
               const BookServices& services);
    ~TORZA_Book() override;
    TORZA_Book(const TORZA_Book&) = delete;
    TORZA_Book& operator=(const TORZA_Book&) = delete;

    enum class OpenResult {
        Opened,
        TooNew,        // written by a newer version; nothing was read
        LegacyRefused, // stored in the old text format, which is not read
        Unreadable,    // the settings file exists but cannot be read; the
                       // book is opened read-only with nothing in it
    };
    // Reads the settings and the list files and creates an unloaded month
    // object for every month of the working range.
    OpenResult Open();
    // Messages about the book's files are not shown while set (the registry
    // opens books quietly).
    void SetQuiet(bool quiet) { m_quiet = quiet; }

    // ---- identity and folders ----
    const std::string& BookName() const { return m_bookName; }
    void SetBookName(std::string name) { m_bookName = std::move(name); }
    const std::filesystem::path& Folder() const { return m_folder; }
    void SetFolder(const std::filesystem::path& folder) { m_folder = folder; }
    const BookServices& Services() const { return m_services; }
    Prompts* PromptsOrNull() const { return m_services.prompts; }

    // ---- EntryContext ----
    const TORZA_Currencies& Currencies() const override { return *m_currencies; }
    const TORZA_Currency* DefaultCurrency() const override { return m_defaultCurrency; }
    TORZA_Account* FindAccount(int accountId) override;
    TORZA_Account* FirstAccount() override;
    TORZA_CreditCard* FindCard(int cardId) override;
    TORZA_Label* FindLabel(int labelId) override;
    bool ResolveClassification(int classificationId) override;
    bool IsPendingPurchase(int purchaseId) const override;
    std::string ScramblePassword() const override;

    void SetDefaultCurrency(const TORZA_Currency* currency) { m_defaultCurrency = currency; }

    // ---- components ----
    TORZA_Accounts& Accounts() { return m_accounts; }
    const TORZA_Accounts& Accounts() const { return m_accounts; }
    TORZA_Labels& Labels() { return m_labels; }
    const TORZA_Labels& Labels() const { return m_labels; }
    TORZA_Classifications& Classifications() { return m_classifications; }
    const TORZA_Classifications& Classifications() const { return m_classifications; }
    TORZA_CreditCards& CreditCards() { return m_creditCards; }
    const TORZA_CreditCards& CreditCards() const { return m_creditCards; }
    TORZA_CreditUseList& CreditUses() { return m_creditUses; }
    const TORZA_CreditUseList& CreditUses() const { return m_creditUses; }
    TORZA_AutoFills& AutoFills() { return m_autoFills; }
    const TORZA_AutoFills& AutoFills() const { return m_autoFills; }
    TORZA_AutoFillModifyList& AutoFillModifications() { return m_autoFillModifications; }
    TORZA_Budgets& Budgets() { return m_budgets; }
    const TORZA_Budgets& Budgets() const { return m_budgets; }
    TORZA_BookOptions& Options() { return m_options; }
    const TORZA_BookOptions& Options() const { return m_options; }
    TORZA_Months& Months() { return m_months; }
    const TORZA_Months& Months() const { return m_months; }

    // ---- book-level values kept in the settings ----
    int SettingsVersion() const { return m_settingsVersion; }
    int MaxGroupId() const { return m_maxGroupId; }
    void SetMaxGroupId(int id) { m_maxGroupId = id; }
    const std::string& CommonMemo() const { return m_commonMemo; }
    void SetCommonMemo(std::string text) { m_commonMemo = std::move(text); }
    std::vector<std::string>& DisabledHints() { return m_disabledHints; }
    const std::vector<std::string>& DisabledHints() const { return m_disabledHints; }
    InputAssistList& ShopList() { return m_shopList; }
    const InputAssistList& ShopList() const { return m_shopList; }
    TAssocArrayInteger& DescriptionMap() { return m_descriptionMap; }
    const TAssocArrayInteger& DescriptionMap() const { return m_descriptionMap; }
    TAssocArrayInteger& ImportAccountMap() { return m_importAccountMap; }
    const TAssocArrayInteger& ImportAccountMap() const { return m_importAccountMap; }
    const std::string& CashFlowSource() const { return m_cashFlowSource; }
    void SetCashFlowSource(std::string text) { m_cashFlowSource = std::move(text); }
    const std::string& ComptaSource() const { return m_comptaSource; }
    void SetComptaSource(std::string text) { m_comptaSource = std::move(text); }
    std::vector<std::string>& RemovedComments() { return m_removedComments; }
    std::vector<std::string>& RemovedShops() { return m_removedShops; }
    // The user's holidays: CR LF separated lines.
    // Kept as stored when the book has no holiday calendar.
    std::string HolidayListText() const;
    void SetHolidayListText(std::string text);
    // The book's holiday calendar; null when none was registered.
    DayOffCalendar* Calendar() const { return m_calendar.get(); }
    // What reading the settings had to leave out or repair, for the check
    // command; each a short English sentence.
    const std::vector<std::string>& ReadRepairs() const { return m_readRepairs; }

    // Sections that other parts of the program own; kept as read and written
    // back as they are until their owners replace them. Null when absent.
    TXMLItem* SizeRec() const { return m_sizeRec.get(); }
    void SetSizeRec(std::unique_ptr<TXMLItem> element);
    TXMLItem* RecentRepParams() const { return m_recentRepParams.get(); }
    void SetRecentRepParams(std::unique_ptr<TXMLItem> element);
    TXMLItem* MoneyTransferList() const { return m_moneyTransferList.get(); }
    void SetMoneyTransferList(std::unique_ptr<TXMLItem> element);

    // ---- ranges and months ----
    TYearMonth WorkingStart() const { return m_workingStart; }
    TYearMonth WorkingEnd() const { return m_workingEnd; }
    TYearMonth RecordedStart() const { return m_recordedStart; }
    TYearMonth RecordedEnd() const { return m_recordedEnd; }
    void SetWorkingRange(TYearMonth first, TYearMonth last);
    void SetRecordedRange(TYearMonth first, TYearMonth last);
    bool InWorkingRange(TYearMonth ym) const;
    TYearMonth CurrentMonth() const { return m_currentMonth; }
    void SetCurrentMonth(TYearMonth ym) { m_currentMonth = ym; }
    double Today() const { return m_today; }
    void SetToday(double day) { m_today = day; }

    // The month object; see the .cpp for when one is created and loaded.
    TORZA_Month* GetMonth(TYearMonth ym, bool create = false, bool noRecalc = false);
    TORZA_Month* GetMonthOf(double day, bool create = false, bool noRecalc = false);
    void LoadMonth(TORZA_Month& month);
    // Loads every month object from first to last that is not loaded yet,
    // in month order (reading ahead when the services allow it).
    void LoadMonths(TYearMonth first, TYearMonth last);
    TORZA_Month* NextMonthWithObject(TYearMonth ym) const;
    TORZA_Month* PreviousMonthWithObject(TYearMonth ym) const;
    void RecomputeRecordedRange();
    void ExtendRecordedStart(TYearMonth ym);

    // ---- state ----
    bool Changed() const { return m_changed; }
    void SetChanged(bool changed) { m_changed = changed; }
    bool TrackChanges() const { return m_trackChanges; }
    void SetTrackChanges(bool track) { m_trackChanges = track; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool SavedOnce() const { return m_savedOnce; }
    // The registry carries the flag over when it reloads a book.
    void SetSavedOnce(bool saved) { m_savedOnce = saved; }
    // Books in the old text format are refused, never converted.
    bool IsSample() const { return m_isSample; }
    bool GroupingSuspended() const { return m_groupingSuspended; }
    void SetGroupingSuspended(bool suspended) { m_groupingSuspended = suspended; }
    bool LegacyFormat() const { return m_legacyFormat; }
    // The last save failed to write some file; the files that were written
    // stay written and the book stays changed.
    const std::string& LastSaveError() const { return m_lastSaveError; }

    void AddObserver(BookObserver* observer);
    void RemoveObserver(BookObserver* observer);

    void MarkChanged(const TORZA_Item* entry = nullptr);
    void RequestSave(TYearMonth ym);
    // Mr::Yes saved (or nothing to save), Mr::No not saved, Mr::Cancel
    // cancelled. A failed write shows a message, keeps the book changed and
    // answers Mr::Cancel.
    int Save(bool ask);

    // ---- settings file (written and read by Save and Open) ----
    bool ReadSettings(TXMLItem& settings);
    void BuildSettings(TXMLProject& document);

    // ---- balances, month order and receipt groups ----
    bool RecalcMonth(TYearMonth ym);
    TORZA_Month* PrepareMonth(TYearMonth ym, bool create);
    void MarkLaterStale(TYearMonth ym);
    void BalancesBetween(const TORZA_Item* entry, TORZA_AssocArrayOrzaMoney& initialMap,
                         TORZA_AssocArrayOrzaMoney& finalMap, double limitDay, double startDay);
    std::unique_ptr<TORZA_Items> EntriesBetween(double limitDay, double startDay);
    TORZA_IntlMoney Totals(const std::vector<TORZA_Item*>& entries) const;
    int PositionInDay(const TORZA_Item* entry);
    bool Regroup(TORZA_Month& month);
    std::pair<double, double> AccountingPeriod(TYearMonth ym) const;
    TYearMonth PeriodOf(double day) const;
    // Whether a day is a business day of the book's calendar.
    bool IsBusinessDay(double day) const;
    // The day-off bits of the book's calendar (0x01 Sunday, 0x02 Saturday,
    // 0x04 holiday, 0x08 substitute holiday, 0x10 any); 0 for a working day.
    unsigned DayOffFlags(double day) const;
    // The one-time questions about an outdated holiday list, asked when the
    // user opens the book; marks the book changed when the list changed.
    bool UpdateHolidayRules();

    // Where card settlements and the registered generators (automatic
    // entries) join the month preparation.
    bool HasDueGenerations(TYearMonth ym);
    void GenerateSettlements(TORZA_Month& month);
    // The registered month generators, in their order.
    void RunGenerators(TORZA_Month& month);

    // ---- edits ----
    // Takes ownership of the entry and answers it.
    TORZA_Item* Insert(const TORZA_Item* anchor, std::unique_ptr<TORZA_Item> entry);
    void Delete(TORZA_Item* entry);
    // entry: a live entry of a month, or null for a new one; a new entry not
    // yet in any month may be handed over through fresh instead.
    TORZA_Item* ApplyEdit(TORZA_Item* entry, const TORZA_Item* anchor, bool wholeGroup,
                          const TORZA_ItemEditRec& edit, std::uint16_t flags,
                          std::unique_ptr<TORZA_Item> fresh = nullptr);

private:
    // LoadMonth taking the file from ahead when ahead has it.
    void LoadMonth(TORZA_Month& month, MonthReadAhead* ahead);
    // A reader ahead over the months, in that order; null when the services
    // do not allow it or there is too little to read.
    std::unique_ptr<MonthReadAhead> ReadAhead(const std::vector<TORZA_Month*>& months) const;

    // Puts the entry at index of the month with the bookkeeping of Insert.
    TORZA_Item* PlaceEntry(TORZA_Month& month, int index, std::unique_ptr<TORZA_Item> entry);
    TORZA_Item* ApplyEditToGroup(TORZA_Item& entry, const TORZA_Item* anchor,
                                 const TORZA_ItemEditRec& edit, std::uint16_t flags);
    // Rebuilds the groups of the month and brings its balances up to date.
    void SettleMonth(TORZA_Month& month);

public:
    // ---- card purchases (registration with the pending list) ----
    bool IsCardPurchase(const TORZA_Item& entry) const;
    // Whether an entry paid by card is a purchase of its own; a receipt
    // header only repeats its members' purchases.
    static bool StandsForPurchase(const TORZA_Item& entry);
    void RegisterPurchase(TORZA_Item& entry);
    void CancelPurchase(TORZA_Item& entry);
    // Recomputes the revolving schedule of a card from a day on: from the
    // cycle of the day after a purchase changed, backing off to the payment
    // that covers the day after a payment changed.
    void RecomputeRevolving(TORZA_CreditCard* card, double fromDay, bool backOff = false);

    // ---- undo ----
    void BeginUndoStep() { ++m_undoStep; }
    int UndoStep() const { return m_undoStep; }
    // Most callers bracket a change with UndoScope instead.
    void RecordUndo(const TORZA_Item& entry, UndoRecordKind kind);
    bool Undo();
    bool CanUndo() const { return !m_undoList.Empty(); }
    const TORZA_Items& UndoList() const { return m_undoList; }

    // ---- queries ----
    const TORZA_Item* LastEntryLike(TYearMonth ym, std::string_view shop, std::string_view content,
                                    double date);
    std::string UsageOf(const TORZA_Account* account);
    std::string UsageOf(const TORZA_CreditCard* card);
    TORZA_Item* FindImported(std::string_view key);
    const std::string& DayNote(double day);
    bool HasDayNote(double day);
    std::vector<TORZA_Item*> GroupMembers(const TORZA_Item* entry);
    TORZA_Item* GroupHeaderOf(const TORZA_Item* entry);
    std::vector<TORZA_Item*> PlanLines(int installmentId);
    // The month object that holds a live entry; null when none does.
    TORZA_Month* MonthHolding(const TORZA_Item* entry);
    // The same for a pointer that may no longer point to an entry (one kept
    // by a window while the book changed): compared, never read.
    TORZA_Month* MonthHoldingPointer(const TORZA_Item* entry);

    TORZA_Items* Clipboard() const { return m_clipboard; }

private:
    TORZA_Month* CreateMonth(TYearMonth ym);
    TORZA_Month* PrepareOneMonth(TYearMonth ym, bool create, bool recalculate);
    std::unique_ptr<TORZA_Month> NewMonth(TYearMonth ym) const;
    bool SaveFiles();
    bool RefersToThisBook(const TORZA_Item& item) const;
    void ApplyFields(TORZA_Item& entry, const TORZA_ItemEditRec& edit, std::uint16_t flags);
    void RecomputeRemainingDebt(TORZA_Item& entry);
    bool SameAsSnapshot(const TORZA_Item& live, const TORZA_Item& snapshot) const;
    void InsertAtPositionInDay(std::unique_ptr<TORZA_Item> entry, int position);

    BookServices m_services;
    const TORZA_Currencies* m_currencies;
    TORZA_Items* m_clipboard;
    std::string m_bookName;
    std::filesystem::path m_folder;
    const TORZA_Currency* m_defaultCurrency;

    TORZA_Accounts m_accounts;
    TORZA_Labels m_labels;
    TORZA_Classifications m_classifications;
    TORZA_CreditCards m_creditCards;
    TORZA_CreditUseList m_creditUses;
    TORZA_AutoFills m_autoFills;
    TORZA_AutoFillModifyList m_autoFillModifications;
    TORZA_Budgets m_budgets;
    TORZA_BookOptions m_options;
    TORZA_Months m_months;

    int m_settingsVersion = kSettingsAppVersion;
    int m_maxGroupId = 0;
    std::string m_commonMemo;
    std::vector<std::string> m_disabledHints;
    InputAssistList m_shopList;
    TAssocArrayInteger m_descriptionMap;
    TAssocArrayInteger m_importAccountMap;
    std::string m_cashFlowSource;
    std::string m_comptaSource;
    std::vector<std::string> m_removedComments;
    std::vector<std::string> m_removedShops;
    std::string m_holidayListText;
    std::unique_ptr<DayOffCalendar> m_calendar;
    std::vector<std::string> m_readRepairs;
    std::unique_ptr<TXMLItem> m_sizeRec;
    std::unique_ptr<TXMLItem> m_recentRepParams;
    std::unique_ptr<TXMLItem> m_moneyTransferList;
    ListFileState m_shopListState = ListFileState::Missing;
    ListFileState m_descriptionListState = ListFileState::Missing;

    TYearMonth m_workingStart;
    TYearMonth m_workingEnd;
    TYearMonth m_recordedStart;
    TYearMonth m_recordedEnd;
    TYearMonth m_currentMonth;
    double m_today = 0;

    std::vector<BookObserver*> m_observers;
    OwnedItems m_undoList;
    int m_undoStep = 0;

    bool m_changed = false;
    bool m_trackChanges = false;
    bool m_readOnly = false;
    bool m_savedOnce = false;
    bool m_isSample = false;
    bool m_groupingSuspended = false;
    bool m_legacyFormat = false;
    bool m_quiet = false;
    std::string m_lastSaveError;
};

} // namespace orza
