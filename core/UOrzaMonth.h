#pragma once
// A month of a book: its entries (owned), three notes per day, its opening
// and closing balances, and the month file it is stored in.

#include "base/DayCount.h"
#include "core/MonthFileScan.h"
#include "core/OrzaItem.h"
#include "platform/FileOps.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orza {

class EntryContext;
class TXMLItem;
class TXMLProject;

// The version a written month file records.
inline constexpr int kMonthFileAppVersion = ORZA_APP_VERSION;
// Files written before this version are rewritten at the next save.
inline constexpr int kMonthFileCurrentFormat = 325;


// A month file read from disk and parsed, before its entries are built: the
// part of loading that needs nothing from the book, so that several months
// may be read at once on other threads.
struct MonthFileRead {
    enum class State {
        NoFile,     // no file (or a month before 1900)
        ReadFailed, // the file exists but could not be read
        Parsed,     // document holds the parsed file
    };
    State state = State::NoFile;
    // Kept when the body did not unscramble with the built-in password, for
    // a second try with the book's, and while entries point into it.
    std::string bytes;
    std::unique_ptr<TXMLProject> document;
    // The entry lines taken apart without the tree; the document then holds
    // the rest of the file with an empty "Items".
    ScannedEntries entries;
};

// What saving a month does to its file.
struct MonthFileAction {
    enum class Kind {
        Write,  // the file gets `bytes`
        Remove, // the month holds nothing: the file goes
        Leave,  // nothing to do
    };
    Kind kind = Kind::Leave;
    std::string bytes;
};

class TORZA_Month : public TORZA_Items {
public:
    TORZA_Month(const TORZA_Currencies* currencies, int year, int month);

    int Year() const { return m_year; }
    int Month() const { return m_month; }
    int DaysInMonth() const { return static_cast<int>(m_dayNotes.size()); }
    // Day count of the month's first and last day.
    double FirstDay() const;
    double LastDay() const;
    bool Contains(double day) const { return day >= FirstDay() && day <= LastDay(); }
    // Compares (year, month).
    bool Before(int year, int month) const;

    // Takes ownership of the entry.
    TORZA_Item* Append(std::unique_ptr<TORZA_Item> item);
    TORZA_Item* InsertAt(int index, std::unique_ptr<TORZA_Item> item);
    // Takes the entry out and hands it to the caller; null when absent.
    std::unique_ptr<TORZA_Item> Take(const TORZA_Item* item);

    // ---- notes; day is 1-based; other days are ignored (set) or empty (get)
    const std::vector<std::string>& DayNotes() const { return m_dayNotes; }
    const std::vector<std::string>& DayNotesBefore() const { return m_dayNotesBefore; }
    const std::vector<std::string>& DayNotesAfter() const { return m_dayNotesAfter; }
    const std::string& DayNote(int day) const;
    const std::string& DayNoteBefore(int day) const;
    const std::string& DayNoteAfter(int day) const;
    void SetDayNote(int day, std::string text);
    void SetDayNoteBefore(int day, std::string text);
    void SetDayNoteAfter(int day, std::string text);
    // The note of a date of this month (empty for other dates).
    const std::string& NoteOfDate(double day) const;
    // Empties the three lists and sizes them to the month's days.
    void ClearNotes();
    // Whether any day has a note that the month file would store.
    bool HasNotes() const;

    // ---- state ----
    bool Loaded() const { return m_loaded; }
    void SetLoaded(bool value) { m_loaded = value; }
    bool NotesLoaded() const { return m_notesLoaded; }
    void SetNotesLoaded(bool value) { m_notesLoaded = value; }
    bool Modified() const { return m_modified; }
    void SetModified(bool value) { m_modified = value; }
    bool SaveRequested() const { return m_saveRequested; }
    void SetSaveRequested(bool value) { m_saveRequested = value; }
    // The month's file exists but could not be read: the month shows
    // nothing, takes no input and its file is never replaced.
    bool FileUnreadable() const { return m_fileUnreadable; }
    bool BalancesStale() const { return m_balancesStale; }
    void SetBalancesStale(bool value) { m_balancesStale = value; }

    // ---- the month file ----
    // "200701.oza".
    static std::string FileName(int year, int month);
    std::string FileName() const { return FileName(m_year, m_month); }

    enum class LoadResult {
        NoFile,     // no file (or a month before 1900): the month is empty
        Read,       // the file was read; balances are marked stale
        Unreadable, // the file exists but could not be read; it is protected
                    // from being overwritten or deleted by a later save
    };
    // Reads the month's file from the book folder into this month, whose
    // lists must be empty, and sets Loaded and NotesLoaded in every case.
    // The caller runs the ordering and grouping pass afterwards.
    LoadResult Load(const std::filesystem::path& folder, EntryContext& context,
                    const FileOps& files);
    // The same in two steps: ReadFile touches nothing but the file (and
    // files must allow reads from several threads when it is called on
    // several); Load then builds the month from what was read and leaves
    // the document in read.
    static MonthFileRead ReadFile(const std::filesystem::path& folder, int year, int month,
                                  const FileOps& files);
    LoadResult Load(MonthFileRead& read, EntryContext& context);
    // Reads a parsed month file. False when it holds no "MonthData". The
    // entries scanned from bytes, when given, are those of its "Items".
    bool ReadDocument(const TXMLProject& document, EntryContext& context,
                      const ScannedEntries* entries = nullptr, std::string_view bytes = {});

    // Builds the file's document; answers how many "ITM" and "Memo" elements
    // it holds.
    int BuildDocument(TXMLProject& document, const EntryContext& context) const;
    // What the month file must become, without touching it: its bytes, or its
    // removal when the month has no entries and no notes. Fails for a file
    // that could not be read, which is never replaced or removed.
    FileResult BuildFile(const EntryContext& context, MonthFileAction& action) const;
    // Called once the action is on disk: clears Modified.
    void FileSaved();
    // Carries out BuildFile's action on its own (atomically for this one
    // file); clears Modified on success.
    FileResult Save(const std::filesystem::path& folder, const EntryContext& context,
                    FileOps& files);

private:
    const std::string& NoteAt(const std::vector<std::string>& notes, int day) const;
    void SetNoteAt(std::vector<std::string>& notes, int day, std::string text);

    int m_year;
    int m_month;
    std::vector<std::string> m_dayNotes;
    std::vector<std::string> m_dayNotesBefore;
    std::vector<std::string> m_dayNotesAfter;
    bool m_loaded = false;
    bool m_notesLoaded = false;
    bool m_modified = false;
    bool m_saveRequested = false;
    bool m_balancesStale = false;
    bool m_fileUnreadable = false;
};

// Every month object of a book, in month order. Owns them.
class TORZA_Months {
public:
    TORZA_Months() = default;
    TORZA_Months(const TORZA_Months&) = delete;
    TORZA_Months& operator=(const TORZA_Months&) = delete;

    int Count() const { return static_cast<int>(m_items.size()); }
    bool Empty() const { return m_items.empty(); }
    TORZA_Month* operator[](int index) const { return m_items[static_cast<std::size_t>(index)].get(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    TORZA_Month* Find(int year, int month) const;
    // Inserted at its place in month order; a month already present is
    // returned instead and the new one dropped.
    TORZA_Month* Add(std::unique_ptr<TORZA_Month> month);
    void Clear() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<TORZA_Month>> m_items;
};

} // namespace orza
