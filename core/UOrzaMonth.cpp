/*
 * Loads, holds and saves one month of a book: its entries in the inherited item list, three
 * day-indexed note lists, and the flags that decide whether and how its file is written. Loading
 * runs in two steps: ReadFile reads and parses the file without touching any month state, so it
 * can run on other threads. Load then retries a scrambled body with the book's password and hands
 * the tree, plus any entry lines scanned ahead of it, to ReadDocument. Saving runs BuildDocument
 * through BuildFile, which turns a month with no entries or notes into a file removal and refuses
 * a month whose file could not be read; Save applies that action and FileSaved clears Modified.
 * TORZA_Months keeps month objects sorted by (year, month), with one object per month, and finds
 * them by binary search.
 */
#include "core/UOrzaMonth.h"

#include "core/OrzaEntryContext.h"
#include "core/OrzaXml.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>

namespace orza {

namespace {

// Strips every byte up to 0x20 (spaces, tabs, line breaks and other control bytes) from both ends.
// CP932 trail bytes are never that low, so the trim cannot stop inside a double-byte character.
std::string Trim(std::string_view text)
{
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20)
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20)
        text.remove_suffix(1);
    return std::string(text);
}

// 9999-12-31: later day counts are no calendar dates the program can show.
constexpr double kLastDayCount = 2958465;

// Shared empty string that NoteAt and NoteOfDate return by reference for days outside the month,
// so callers always get a valid reference.
const std::string kEmptyNote;

} // namespace

// ---- TORZA_Month ---------------------------------------------------------

TORZA_Month::TORZA_Month(const TORZA_Currencies* currencies, int year, int month)
    : TORZA_Items(currencies, true), m_year(year), m_month(month)
{
    // DaysInMonth reads the size of m_dayNotes, so until this call sizes the lists the month
    // reports zero days.
    ClearNotes();
}

double TORZA_Month::FirstDay() const
{
    return MonthDayCount(m_year, m_month, 1);
}

double TORZA_Month::LastDay() const
{
    // std::max keeps the day at 1 or more when the note lists are empty; for a 30-day month this
    // is the count of day 30.
    return MonthDayCount(m_year, m_month, std::max(1, DaysInMonth()));
}

bool TORZA_Month::Before(int year, int month) const
{
    // Strict order on (year, month), used as the less-than of both binary searches in
    // TORZA_Months. For example, 2023-12 is Before(2024, 1), and a month is never Before its own
    // year and month.
    return m_year < year || (m_year == year && m_month < month);
}

TORZA_Item* TORZA_Month::Append(std::unique_ptr<TORZA_Item> item)
{
    // Releases ownership into the inherited list, which takes raw pointers, and hands the same
    // pointer back to the caller.
    TORZA_Item* raw = item.release();
    Add(raw);
    return raw;
}

TORZA_Item* TORZA_Month::InsertAt(int index, std::unique_ptr<TORZA_Item> item)
{
    TORZA_Item* raw = item.release();
    Insert(index, raw);
    return raw;
}

std::unique_ptr<TORZA_Item> TORZA_Month::Take(const TORZA_Item* item)
{
    // IndexOf gives a negative index for an entry that is not in this month, and that yields null.
    // Otherwise Extract takes the pointer out of the list, and the returned unique_ptr owns it
    // again.
    const int index = IndexOf(item);
    return index < 0 ? nullptr : std::unique_ptr<TORZA_Item>(Extract(index));
}

const std::string& TORZA_Month::NoteAt(const std::vector<std::string>& notes, int day) const
{
    // Day 0, negative days and days past the list give the shared empty note, e.g. day 31 of a
    // 30-day month.
    if (day < 1 || day > static_cast<int>(notes.size()))
        return kEmptyNote;
    return notes[static_cast<std::size_t>(day - 1)];
}

void TORZA_Month::SetNoteAt(std::vector<std::string>& notes, int day, std::string text)
{
    // A note for a month whose file could not be read could never be saved.
    if (m_fileUnreadable)
        return;
    // Out-of-range days are dropped silently, the same range NoteAt accepts.
    if (day >= 1 && day <= static_cast<int>(notes.size()))
        notes[static_cast<std::size_t>(day - 1)] = std::move(text);
}

const std::string& TORZA_Month::DayNote(int day) const { return NoteAt(m_dayNotes, day); }
const std::string& TORZA_Month::DayNoteBefore(int day) const { return NoteAt(m_dayNotesBefore, day); }
const std::string& TORZA_Month::DayNoteAfter(int day) const { return NoteAt(m_dayNotesAfter, day); }
void TORZA_Month::SetDayNote(int day, std::string text) { SetNoteAt(m_dayNotes, day, std::move(text)); }
void TORZA_Month::SetDayNoteBefore(int day, std::string text)
{
    SetNoteAt(m_dayNotesBefore, day, std::move(text));
}
void TORZA_Month::SetDayNoteAfter(int day, std::string text)
{
    SetNoteAt(m_dayNotesAfter, day, std::move(text));
}

const std::string& TORZA_Month::NoteOfDate(double day) const
{
    // offset is the number of days from the first day; the negated test also rejects NaN. A time
    // of day falls into its day: FirstDay + 4.75 gives offset 4.75, which truncates to 4 and reads
    // day 5.
    const double offset = day - FirstDay();
    if (!(offset >= 0 && offset < DaysInMonth()))
        return kEmptyNote;
    return DayNote(static_cast<int>(offset) + 1);
}

void TORZA_Month::ClearNotes()
{
    // Uses the free calendar function, not the member, because the member reads the very list size
    // that is being set here.
    const auto days = static_cast<std::size_t>(orza::DaysInMonth(m_year, m_month));
    m_dayNotes.assign(days, std::string());
    m_dayNotesBefore.assign(days, std::string());
    m_dayNotesAfter.assign(days, std::string());
}

bool TORZA_Month::HasNotes() const
{
    for (int day = 1; day <= DaysInMonth(); ++day) {
        // Uses the same rule as BuildDocument: the main note counts only if it has text after
        // Trim, while the before and after notes count at any length. So a main note of spaces
        // alone makes no Memo.
        if (!Trim(DayNote(day)).empty() || !DayNoteBefore(day).empty() || !DayNoteAfter(day).empty())
            return true;
    }
    return false;
}

std::string TORZA_Month::FileName(int year, int month)
{
    char name[32];
    // The month is zero-padded to two digits: 2024 and 3 give "202403.oza".
    std::snprintf(name, sizeof name, "%d%02d.oza", year, month);
    return name;
}

MonthFileRead TORZA_Month::ReadFile(const std::filesystem::path& folder, int year, int month,
                                    const FileOps& files)
{
    // read starts as NoFile with no bytes and no document, and is returned that way for years
    // before 1900 or a missing file.
    MonthFileRead read;
    const std::filesystem::path path = folder / FileName(year, month);
    if (year < 1900 || !files.FileExists(path))
        return read;
    if (!files.ReadFile(path, read.bytes)) {
        read.state = MonthFileRead::State::ReadFailed;
        // A failed read keeps none of the bytes.
        read.bytes = {};
        return read;
    }
    read.state = MonthFileRead::State::Parsed;
    read.document = std::make_unique<TXMLProject>();
    TXMLProject& document = *read.document;
    // The line views point into read.bytes, so the bytes must stay alive while the document loads
    // and while scanned entries refer to them.
    const std::vector<std::string_view> lines = TXMLProject::SplitLineViews(read.bytes);
    std::vector<std::string_view> rest;
    // On success, entries holds the entry lines taken apart and rest holds every other line, so
    // the tree is built without the entries.
    bool scanned = ScanMonthEntries(read.bytes, lines, rest, read.entries);
    if (scanned) {
        document.LoadFromLineViews(rest);
        // The scanned lines stand for the children of the "Items" that the
        // month is read from; anything else reads through the tree.
        const TXMLItem* data = document.Root().FindElement("MonthData");
        if (document.Encrypted() || !data || !data->FindChild("Items")) {
            read.entries.Clear();
            scanned = false;
        }
    }
    // Fallback: the whole file is parsed as a tree, and ReadDocument then takes the entries from
    // the children of Items.
    if (!scanned)
        document.LoadFromLineViews(lines);
    // Bytes are freed only after a full-tree read of a readable body. In that case no scanned
    // entry refers to them and no password retry needs them.
    if (!scanned && (!document.Encrypted() || document.BodyReadable()))
        read.bytes = {};
    return read;
}

TORZA_Month::LoadResult TORZA_Month::Load(const std::filesystem::path& folder,
                                          EntryContext& context, const FileOps& files)
{
    MonthFileRead read = ReadFile(folder, m_year, m_month, files);
    return Load(read, context);
}

TORZA_Month::LoadResult TORZA_Month::Load(MonthFileRead& read, EntryContext& context)
{
    LoadResult result = LoadResult::NoFile;
    if (read.state == MonthFileRead::State::Parsed) {
        if (read.document->Encrypted() && !read.document->BodyReadable()) {
            // The body did not unscramble with the built-in password. A fresh document parses all
            // the bytes again with the book's password. read.entries is already empty here,
            // because ReadFile drops the scan for any scrambled file. An empty password leaves the
            // first document in place.
            if (const std::string password = context.ScramblePassword(); !password.empty()) {
                auto retry = std::make_unique<TXMLProject>();
                retry->SetPassword(password);
                retry->LoadFromBytes(read.bytes);
                read.document = std::move(retry);
            }
        }
        // A scrambled body that unscrambles to garbage leaves only the top
        // element's two plain lines: an empty month that a save would delete.
        const TXMLProject& document = *read.document;
        const bool readable = !document.Encrypted() || document.BodyReadable();
        // The retry path carries no scanned entries, so ReadDocument takes every entry from the
        // tree.
        if (readable && ReadDocument(document, context, &read.entries, read.bytes)) {
            m_balancesStale = true;
            result = LoadResult::Read;
        } else {
            // Not a month file we can read (damaged, scrambled with another
            // password, or of another program): it is kept as it is, never
            // overwritten or deleted by a save.
            m_fileUnreadable = true;
            result = LoadResult::Unreadable;
        }
    } else if (read.state == MonthFileRead::State::ReadFailed) {
        m_fileUnreadable = true;
        result = LoadResult::Unreadable;
    }
    // Both flags are set for every outcome, including NoFile and Unreadable.
    m_loaded = true;
    m_notesLoaded = true;
    return result;
}

bool TORZA_Month::ReadDocument(const TXMLProject& document, EntryContext& context,
                               const ScannedEntries* entries, std::string_view bytes)
{
    const TXMLItem* data = document.Root().FindElement("MonthData");
    if (!data)
        return false;
    // A missing AppVersion reads as 0. That is below kMonthFileCurrentFormat, so such a file is
    // marked modified at the end.
    const int appVersion = data->GetAttrInt("AppVersion", 0);

    if (const TXMLItem* balances = data->FindChild("InitialBalances"))
        InitialBalances().ReadFrom(*balances, context.DefaultCurrency());
    if (const TXMLItem* balances = data->FindChild("FinalBalances"))
        FinalBalances().ReadFrom(*balances, context.DefaultCurrency());

    if (const TXMLItem* items = data->FindChild("Items")) {
        // Entries dated 0 or below, past kLastDayCount, or NaN are dropped, and the month is
        // marked modified so the next save writes the file without them. Repaired entries are
        // kept, but they also mark the month modified.
        const auto take = [this](std::unique_ptr<TORZA_Item> item, bool repaired) {
            // Day counts outside 1899-12-31..9999-12-31 are no dates any
            // calendar code can place, so they count as missing like 0.
            if (!(item->Date() > 0 && item->Date() <= kLastDayCount)) {
                m_modified = true;
                return;
            }
            if (repaired)
                m_modified = true;
            Append(std::move(item));
        };
        // When the scan was used, the tree's Items is empty, so only one of these two loops
        // supplies the entries.
        for (const TXMLItem& element : items->Children()) {
            bool repaired = false;
            std::unique_ptr<TORZA_Item> item = ReadEntry(element, context, &repaired);
            take(std::move(item), repaired);
        }
        const std::size_t scanned = entries ? entries->Count() : 0;
        for (std::size_t i = 0; i < scanned; ++i) {
            bool repaired = false;
            EntryAttrs attrs;
            // Gather takes the i-th scanned entry apart from bytes, which must be the same buffer
            // the scan ran on.
            entries->Gather(i, bytes, attrs);
            std::unique_ptr<TORZA_Item> item = ReadEntry(attrs, context, &repaired);
            take(std::move(item), repaired);
        }
    }

    if (const TXMLItem* memos = data->FindChild("MemoList")) {
        for (const TXMLItem& memo : memos->Children()) {
            // Non-Memo children are skipped. A missing Day reads as 0, and the setters ignore it
            // like any out-of-range day. A later Memo for the same day overwrites an earlier one.
            if (!memo.IsNamed("Memo"))
                continue;
            const int day = memo.GetAttrInt("Day", 0);
            SetDayNote(day, memo.GetAttrText("Content"));
            SetDayNoteBefore(day, memo.GetAttrText("St1"));
            SetDayNoteAfter(day, memo.GetAttrText("St2"));
        }
    }

    if (appVersion < kMonthFileCurrentFormat)
        m_modified = true;
    return true;
}

int TORZA_Month::BuildDocument(TXMLProject& document, const EntryContext& context) const
{
    document.SetIndent(false);
    TXMLItem& data = document.Root().AddChild("MonthData");
    data.SetAttrInt("AppVersion", kMonthFileAppVersion);
    data.SetAttrInt("Year", m_year);
    data.SetAttrInt("Month", m_month);

    InitialBalances().WriteTo(data.AddChild("InitialBalances"), "Account");
    FinalBalances().WriteTo(data.AddChild("FinalBalances"), "Account");

    // Only entries and Memo elements are counted, not balances. A month with balances but no
    // entries and no notes gives 0, and BuildFile then removes its file.
    int written = 0;
    TXMLItem& items = data.AddChild("Items");
    for (const TORZA_Item* item : *this) {
        WriteEntry(*item, items, context);
        ++written;
    }

    TXMLItem& memos = data.AddChild("MemoList");
    for (int day = 1; day <= DaysInMonth(); ++day) {
        // The main note is trimmed before it is written, while the before and after notes are
        // stored as they are.
        const std::string note = Trim(DayNote(day));
        const std::string& before = DayNoteBefore(day);
        const std::string& after = DayNoteAfter(day);
        if (note.empty() && before.empty() && after.empty())
            continue;
        TXMLItem& memo = memos.AddChild("Memo");
        memo.SetAttrInt("Day", day);
        memo.SetAttrText("Content", note);
        memo.SetAttrText("St1", before);
        memo.SetAttrText("St2", after);
        ++written;
    }
    return written;
}

FileResult TORZA_Month::BuildFile(const EntryContext& context, MonthFileAction& action) const
{
    // Resets action to Leave with no bytes, so a refusal below leaves it that way.
    action = {};
    // What could not be read must not be replaced by what little was loaded.
    if (m_fileUnreadable)
        return FileResult::Fail("「" + FileName() +
                                "」は読み込めなかったため、上書きせずにそのまま残しています。");

    TXMLProject document;
    // Zero counted elements means the month holds nothing worth a file, so the file is removed
    // instead of written.
    if (BuildDocument(document, context) == 0) {
        action.kind = MonthFileAction::Kind::Remove;
    } else {
        action.kind = MonthFileAction::Kind::Write;
        action.bytes = document.ToBytes();
    }
    return FileResult::Ok();
}

void TORZA_Month::FileSaved()
{
    // Only Modified is cleared; SaveRequested and BalancesStale keep their values.
    m_modified = false;
}

FileResult TORZA_Month::Save(const std::filesystem::path& folder, const EntryContext& context,
                             FileOps& files)
{
    const std::filesystem::path path = folder / FileName();
    MonthFileAction action;
    if (FileResult built = BuildFile(context, action); !built)
        return built;

    FileResult result;
    if (action.kind == MonthFileAction::Kind::Write)
        result = files.WriteFileAtomic(path, action.bytes);
    else if (action.kind == MonthFileAction::Kind::Remove)
        result = files.DeleteFile(path);
    // A failed write or delete returns its error before FileSaved, so Modified stays set.
    if (!result)
        return result;
    FileSaved();
    return FileResult::Ok();
}

// ---- TORZA_Months --------------------------------------------------------

TORZA_Month* TORZA_Months::Find(int year, int month) const
{
    // Uses Before as the less-than to find the first month not before (year, month). The equality
    // check then tells a hit apart from an insertion point. This relies on m_items being sorted,
    // which Add keeps.
    auto it = std::lower_bound(m_items.begin(), m_items.end(), std::pair(year, month),
                               [](const std::unique_ptr<TORZA_Month>& m, const std::pair<int, int>& ym) {
                                   return m->Before(ym.first, ym.second);
                               });
    if (it != m_items.end() && (*it)->Year() == year && (*it)->Month() == month)
        return it->get();
    return nullptr;
}

TORZA_Month* TORZA_Months::Add(std::unique_ptr<TORZA_Month> month)
{
    // For a duplicate, the incoming object is destroyed when the function returns, and the month
    // already held is handed back.
    if (TORZA_Month* existing = Find(month->Year(), month->Month()))
        return existing;
    // Duplicates are already excluded, so this position is just before the first later month,
    // which keeps m_items sorted.
    auto it = std::lower_bound(m_items.begin(), m_items.end(), month,
                               [](const std::unique_ptr<TORZA_Month>& a, const std::unique_ptr<TORZA_Month>& b) {
                                   return a->Before(b->Year(), b->Month());
                               });
    return m_items.insert(it, std::move(month))->get();
}

} // namespace orza
