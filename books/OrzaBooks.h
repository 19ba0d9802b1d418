#pragma once
// The registry of the user's household books: where the data folder and the
// automatic-backup folder are, the ordered list of registered books, the
// book opened last, whether the previous run ended normally, and the
// program-wide values stored with the list (update-check state, card-reader
// settings). It reads and writes "OrzaEntries.oza" in the data folder and
// "PathInformation.oza" in the per-user settings folder.
//
// Folder texts are UTF-8 and end with "/".

#include "books/BackupRestore.h"
#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCurrency.h"
#include "core/OrzaCopyBuffer.h"
#include "core/OrzaItem.h"
#include "platform/Prompts.h"

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace orza {

class FixedFolders;

inline constexpr const char* kEntriesFileName = "OrzaEntries.oza";
inline constexpr const char* kPathInfoFileName = "PathInformation.oza";
inline constexpr const char* kLegacyEntryListName = "EntryList.txt";
inline constexpr const char* kEntriesTopElement = "OrzaBookEntries";
inline constexpr const char* kPathInfoTopElement = "OrzaMoneyBookPathInfo";

// Update-check state kept with the list.
struct WebNoticeState {
    int WebNoticeID = 0;
    double WebNoticeVer = 0;
    std::string WebNoticeRev;
    int WebNoticeBuild = 0;
    double WebNoticeBetaNo = 0;
    std::string WebNoticeBetaRev;
    int WebNoticeBetaBuild = 0;
    bool WebNoticeViewed = true;
    bool WebNoticeVerViewed = true;
};

// Settings of the card-reader import programs; only stored here.
struct CardReaderSettings {
    std::string EdyReader;
    std::string EdyReaderOpt;
    std::string EdyReaderOptID;
    std::string SuicaReader;
    std::string SuicaReaderOpt;
    std::string SuicaReaderOptID;
};

class TORZA_Books : public RestoreHost {
public:
    // services: handed to every book the registry creates; files is
    // required, prompts may be null (nothing is shown then).
    explicit TORZA_Books(const BookServices& services);
    ~TORZA_Books() override;
    TORZA_Books(const TORZA_Books&) = delete;
    TORZA_Books& operator=(const TORZA_Books&) = delete;

    // ---- folders ----
    // Sets AppPath, DataPath and AutoBackupPath from PathInformation.oza and
    // the fixed folders. A stored data folder that holds no book data is
    // reported; the answer "quit" blocks saving and sets QuitRequested.
    void ResolveFolders(const FixedFolders& folders);
    const std::string& AppPath() const { return m_appPath; }
    std::filesystem::path DataPath() const override { return m_dataPath; }
    const std::string& DataPathText() const { return m_dataPath; }
    const std::string& AutoBackupPath() const { return m_autoBackupPath; }
    // The per-user folder that holds PathInformation.oza; empty before
    // ResolveFolders or when the user's data folder is unknown.
    const std::string& SettingsFolder() const { return m_settingsFolder; }
    void SetAppPath(std::string path) { m_appPath = WithSeparator(std::move(path)); }
    void SetDataPath(std::string path) { m_dataPath = WithSeparator(std::move(path)); }
    void SetAutoBackupPath(std::string path) { m_autoBackupPath = WithSeparator(std::move(path)); }
    void SetSettingsFolder(std::string path) { m_settingsFolder = WithSeparator(std::move(path)); }

    // Whether a folder holds book data ("Entries.txt" or OrzaEntries.oza).
    bool HoldsBookData(const std::string& folder) const;

    // ---- the list file ----
    enum class LoadResult {
        Loaded,
        // Written by a newer version: nothing is registered, saving is
        // blocked and the end of the program requested; the caller shows
        // the refusal text.
        TooNew,
        // The file exists but holds no list: the user has been told,
        // nothing is registered and the file is never written in this run.
        Unreadable,
    };
    LoadResult LoadEntries();
    // Writes OrzaEntries.oza; the stored OpenDefault is OpenDefault and
    // keepOpenDefault. False when nothing was written (saving blocked, the
    // list file unreadable at load, or a failed write, which is reported).
    bool SaveEntries(bool keepOpenDefault);
    // Writes PathInformation.oza. False when saving is blocked, the settings
    // folder cannot be created (silently) or the write fails.
    bool WritePathInformation();
    // Mr::No when saving is blocked, Mr::OK without books, Mr::Cancel as soon
    // as one book answers cancel (nothing after it is saved or written);
    // otherwise the answer of the last book.
    int SaveAllBooks();
    // Set when the data folder's list file (or the old list it would be
    // converted from) could not be read; SaveEntries refuses to write it.
    bool EntriesFileLocked() const;

    // ---- books ----
    // A book of this registry: the data folder, the shared entry list, the
    // currency table and the services. Not registered, not opened.
    std::unique_ptr<TORZA_Book> CreateBook(const std::string& name);
    TORZA_Book* FindBook(std::string_view name) const;
    // While blocked every book is read-only and the registry writes no
    // file; callers must not write the settings store or backups either.
    // Books that could not be read stay read-only when it is lifted.
    void SetSavingBlocked(bool blocked);
    bool SavingBlocked() const { return m_savingBlocked; }
    // Replaces a registered book by a freshly opened one at the same place;
    // answers the new book, or null when the book is not registered.
    TORZA_Book* ReloadBook(TORZA_Book* book);
    void ClearBooks();

    int Count() const { return static_cast<int>(m_books.size()); }
    TORZA_Book* Book(int index) const;
    int IndexOf(const TORZA_Book* book) const;
    int IndexOf(std::string_view name) const;
    // Add, Insert and Replace refuse (free the book and answer null) a book
    // whose name is already registered elsewhere in the list. A book joining
    // while saving is blocked becomes read-only.
    TORZA_Book* Add(std::unique_ptr<TORZA_Book> book);
    TORZA_Book* Insert(int index, std::unique_ptr<TORZA_Book> book);
    TORZA_Book* Replace(int index, std::unique_ptr<TORZA_Book> book);
    // Frees the book at index.
    void Remove(int index);
    // Takes the book out of the list without freeing it.
    std::unique_ptr<TORZA_Book> Extract(int index);
    void Move(int from, int to);

    // ---- restoring a backup ----
    int FindBookIndex(std::string_view name) const override { return IndexOf(name); }
    void DropBook(int index) override { Remove(index); }
    // The restored book takes the place of a book of that name still in the
    // list; otherwise it is inserted at position (the top for -1). The list
    // file is saved afterwards.
    void RegisterRestoredBook(const std::string& name, int position) override;

    // ---- program-wide values ----
    int LastBookIndex() const { return m_lastBookIndex; }
    void SetLastBookIndex(int index) { m_lastBookIndex = index; }
    bool OpenDefault() const { return m_openDefault; }
    void SetOpenDefault(bool value) { m_openDefault = value; }
    bool NormalClosure() const { return m_normalClosure; }
    void SetNormalClosure(bool value) { m_normalClosure = value; }
    bool SCW() const { return m_scw; }
    void SetSCW(bool value) { m_scw = value; }
    WebNoticeState& WebNotice() { return m_webNotice; }
    const WebNoticeState& WebNotice() const { return m_webNotice; }
    CardReaderSettings& CardReaders() { return m_cardReaders; }
    const CardReaderSettings& CardReaders() const { return m_cardReaders; }

    TORZA_Items& SharedEntries() { return m_clipboard; }
    const TORZA_Currencies& Currencies() const { return m_currencies; }
    const BookServices& Services() const { return m_services; }

    // The registry asked the application to end (missing data folder
    // answered with "quit", or data written by a newer version).
    bool QuitRequested() const { return m_quitRequested; }

private:
    static std::string WithSeparator(std::string path);
    void Show(const std::string& text, MsgType type, int buttons) const;
    void RequestQuit() { m_quitRequested = true; }

    void ReadEntries(const TXMLItem& top);
    // False when the old list exists but cannot be read.
    bool LoadLegacyList();
    // Creates, opens and appends a book named in a stored list. Invalid and
    // repeated names are skipped; answers the book or null.
    TORZA_Book* RegisterStored(const std::string& name, TYearMonth first, TYearMonth last);
    // Opens a book quietly and reacts to what Open answers; announce: tell
    // the user about a book that cannot be read.
    void OpenStored(TORZA_Book& book, bool announce = true);
    bool NameTakenElsewhere(const TORZA_Book& book, int except) const;
    TORZA_Book* Place(int index, std::unique_ptr<TORZA_Book> book);

    BookServices m_services;
    // Declared before the books: a book's destructor takes its copies out of
    // the shared entry list.
    TORZA_Currencies m_currencies;
    CopyBuffer m_clipboard;
    std::vector<std::unique_ptr<TORZA_Book>> m_books;
    // Books whose settings this program must never write (refused or
    // unreadable at open): they stay read-only even if saving is unblocked.
    std::set<const TORZA_Book*> m_refused;

    std::string m_appPath;
    std::string m_dataPath;
    std::string m_autoBackupPath;
    std::string m_settingsFolder;
    // The list file that must not be written in this run.
    std::string m_lockedEntriesFile;

    int m_lastBookIndex = 0;
    bool m_openDefault = false;
    bool m_normalClosure = false;
    bool m_scw = true;
    bool m_savingBlocked = false;
    bool m_quitRequested = false;
    WebNoticeState m_webNotice;
    CardReaderSettings m_cardReaders;
};

} // namespace orza
