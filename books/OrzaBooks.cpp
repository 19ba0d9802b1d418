/*
 * Keeps the ordered list of the user's books and the folders they live in, and reads and writes
 * the two settings files that record them. ResolveFolders must run first: every later path is
 * built from m_dataPath, m_autoBackupPath and m_settingsFolder. LoadEntries then registers books
 * from OrzaEntries.oza, or from the older text list when the new file is absent, and opens each
 * book through OpenStored as it joins. m_savingBlocked, m_refused and m_lockedEntriesFile are
 * checked by every write path, and SetSavingBlocked pushes the read-only state into every book.
 * SaveAllBooks saves the books, then the list file, then the path file.
 */
#include "books/OrzaBooks.h"

#include "books/BookNames.h"
#include "core/OrzaXml.h"
#include "core/text/Sjis.h"
#include "platform/FileOps.h"
#include "platform/FixedFolders.h"
#include "platform/Messages.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace orza {

namespace {

// Used both under the per-user application data folder, for the settings folder, and under the
// documents folders, for the backup folder.
constexpr const char* kAppFolder = "Orza家計簿/";
constexpr const char* kDataSubFolder = "Orza家計簿/data/";
// Appended to kAppFolder under the documents folders, but placed directly under the program
// folder.
constexpr const char* kAutoBackupSubFolder = "自動バックアップ/";
constexpr int kFirstVersionWithViewedFlags = 375;

// Strips spaces, tabs, CR and LF at both ends: "  abc \r" gives "abc", and a text of blanks only
// gives an empty string.
std::string Trimmed(std::string_view text)
{
    const char* blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(blanks);
    return std::string(text.substr(first, last - first + 1));
}

// Reads one whitespace-separated integer from the front of text.
std::optional<int> TakeInteger(std::string_view& text)
{
    // Leading blanks are skipped first, so "  12 34" and "12 34" both yield 12 and leave " 34"
    // behind.
    std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos)
        return std::nullopt;
    text.remove_prefix(start);
    const char* begin = text.data();
    const char* end = begin + text.size();
    // std::from_chars rejects a leading '+', so it is skipped here by hand.
    if (begin != end && *begin == '+')
        ++begin;
    int value = 0;
    auto [next, error] = std::from_chars(begin, end, value);
    // The number must end at the end of the text or at a blank: "12abc" fails, while "12 abc"
    // yields 12.
    if (error != std::errc() || (next != end && *next != ' ' && *next != '\t'))
        return std::nullopt;
    // Measured from text.data(), so a skipped '+' is consumed as well.
    text.remove_prefix(static_cast<std::size_t>(next - text.data()));
    return value;
}

// A month or year outside 1..12 or 1..9999 gives the default value, and RegisterStored then
// records no range for the book.
TYearMonth MonthOrNone(int year, int month)
{
    if (month < 1 || month > 12 || year < 1 || year > 9999)
        return {};
    return {year, month};
}

// The dialog is shown with Yes, No and Help buttons; ResolveFolders treats only Yes as a request
// to quit.
std::string MissingDataFolderText(const std::string& dataPath)
{
    return "以下のフォルダに家計簿データが見つかりません。\r" + dataPath + "\r" +
           "USBドライブやネットワーク上の共有フォルダ、もしくは外付けハード" +
           "ディスク等にデータを保存している場合、正しく接続されているか" + "ご確認ください。" +
           "\r\r" + "一旦Orza家計簿を終了する場合は「はい」をクリックしてください。" + "\r" +
           "新しくデータフォルダを作成する場合は「いいえ」をクリック" + "してください。";
}

} // namespace

// m_clipboard is given the address of m_currencies, which the header declares earlier, so it is
// already constructed when the pointer is taken.
TORZA_Books::TORZA_Books(const BookServices& services)
    : m_services(services), m_currencies(services.prompts), m_clipboard(&m_currencies)
{
}

TORZA_Books::~TORZA_Books()
{
    // Books are destroyed here, while m_currencies and m_clipboard, which they refer to, still
    // exist.
    ClearBooks();
}

// An empty path stays empty, so empty keeps meaning "unknown": "/a" gives "/a/", and "/a/" is
// unchanged.
std::string TORZA_Books::WithSeparator(std::string path)
{
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

void TORZA_Books::Show(const std::string& text, MsgType type, int buttons) const
{
    // Without prompts nothing is shown, and the dialog's answer is discarded.
    if (m_services.prompts)
        m_services.prompts->MessageDialog(text, type, buttons, 0, 0);
}

bool TORZA_Books::HoldsBookData(const std::string& folder) const
{
    // Only absolute paths count, so an empty or relative folder never holds book data.
    if (folder.empty() || folder.front() != '/')
        return false;
    const std::string base = WithSeparator(folder);
    // Either the old text list or the new list file marks a data folder.
    return m_services.files->FileExists(base + "Entries.txt") ||
           m_services.files->FileExists(base + kEntriesFileName);
}

// ---- folders ---------------------------------------------------------------

void TORZA_Books::ResolveFolders(const FixedFolders& folders)
{
    FileOps& files = *m_services.files;
    // Each fixed folder is returned with a trailing "/", or empty when unknown.
    auto special = [&folders](FolderKind kind) {
        return WithSeparator(folders.SpecialFolder(kind));
    };
    // An unknown base gives an empty candidate rather than a relative path such as
    // "Orza家計簿/data/".
    auto under = [](const std::string& base, const std::string& rest) {
        return base.empty() ? std::string() : base + rest;
    };

    m_appPath = special(FolderKind::ProgramFolder);
    const std::string userData = special(FolderKind::UserAppData);
    m_settingsFolder = under(userData, kAppFolder);

    m_dataPath.clear();
    m_autoBackupPath.clear();
    // Set when PathInformation.oza exists, even if it cannot be parsed; in that case the data path
    // is still empty and is cleared below.
    bool stored = false;
    if (!m_settingsFolder.empty()) {
        const std::string infoPath = m_settingsFolder + kPathInfoFileName;
        if (files.FileExists(infoPath)) {
            stored = true;
            TXMLProject document;
            if (document.LoadFromFile(infoPath, files)) {
                if (const TXMLItem* info = document.FindElement(kPathInfoTopElement)) {
                    if (const TXMLItem* data = info->FindChild("DataPath"))
                        m_dataPath = WithSeparator(data->ValueText());
                    if (const TXMLItem* backup = info->FindChild("AutoBackupPath"))
                        m_autoBackupPath = WithSeparator(backup->ValueText());
                }
            }
        }
    }

    // Only a path read from the file is checked here. A readable folder without book data is
    // reported, and an empty one is cleared silently.
    if (stored && !HoldsBookData(m_dataPath)) {
        if (!m_dataPath.empty()) {
            // Without prompts the answer counts as No, so the program continues with a default
            // folder.
            const int answer = m_services.prompts
                                   ? m_services.prompts->MessageDialog(
                                         MissingDataFolderText(m_dataPath), MsgType::Warning,
                                         Btn::Yes + Btn::No + Btn::Help, 0, 0)
                                   : Mr::No;
            // Yes means quit: saving is blocked before anything can be written to a default
            // folder.
            if (answer == Mr::Yes) {
                SetSavingBlocked(true);
                RequestQuit();
            }
        }
        // Cleared in every case, so the search below picks a default folder instead.
        m_dataPath.clear();
    }
    // A stored folder is only trusted when it is an absolute path that exists.
    if (m_autoBackupPath.empty() || m_autoBackupPath.front() != '/' ||
        !files.FolderExists(m_autoBackupPath))
        m_autoBackupPath.clear();

    // Candidates are tried in order: per-user, then all-users, then the program folder. The first
    // one holding book data wins.
    if (m_dataPath.empty()) {
        const std::vector<std::string> candidates = {
            under(userData, kDataSubFolder),
            under(special(FolderKind::CommonAppData), kDataSubFolder),
            under(m_appPath, kDataSubFolder),
        };
        for (const std::string& candidate : candidates) {
            if (HoldsBookData(candidate)) {
                m_dataPath = candidate;
                break;
            }
        }
        // When no candidate holds data, the first known one is used. For example, with no per-user
        // folder the all-users data folder is chosen.
        if (m_dataPath.empty()) {
            auto first = std::find_if(candidates.begin(), candidates.end(),
                                      [](const std::string& c) { return !c.empty(); });
            if (first != candidates.end())
                m_dataPath = *first;
        }
    }

    if (m_autoBackupPath.empty()) {
        // In the documents folders the backup folder sits inside the application folder, e.g.
        // <Documents>/Orza家計簿/自動バックアップ/.
        const std::string inDocuments = std::string(kAppFolder) + kAutoBackupSubFolder;
        const std::vector<std::string> candidates = {
            under(special(FolderKind::Documents), inDocuments),
            under(special(FolderKind::CommonDocuments), inDocuments),
            under(m_appPath, kAutoBackupSubFolder),
        };
        // Here an existing folder is enough, since backups have no marker file.
        for (const std::string& candidate : candidates) {
            if (!candidate.empty() && files.FolderExists(candidate)) {
                m_autoBackupPath = candidate;
                break;
            }
        }
        if (m_autoBackupPath.empty()) {
            auto first = std::find_if(candidates.begin(), candidates.end(),
                                      [](const std::string& c) { return !c.empty(); });
            if (first != candidates.end())
                m_autoBackupPath = *first;
        }
    }
}

// ---- the list file ---------------------------------------------------------

TORZA_Books::LoadResult TORZA_Books::LoadEntries()
{
    // Every earlier registration is dropped, so a second call starts from an empty list.
    ClearBooks();
    // Stays -1 unless the list file or the old list names a last book.
    m_lastBookIndex = -1;
    FileOps& files = *m_services.files;
    const std::string path = m_dataPath + kEntriesFileName;
    // With no new list file the old text list is converted. If that cannot be read, the result is
    // Unreadable.
    if (m_dataPath.empty() || !files.FileExists(path))
        return LoadLegacyList() ? LoadResult::Loaded : LoadResult::Unreadable;

    // No prompts: the list file is never scrambled, and a damaged one must
    // not make us ask for a password.
    TXMLProject document;
    // A file that fails to parse and one without the top element are handled alike.
    const TXMLItem* top = nullptr;
    if (document.LoadFromFile(path, files))
        top = document.FindElement(kEntriesTopElement);
    if (!top) {
        // Writing the list now would replace the user's books by an empty
        // list; leave the file as it is for this run.
        m_lockedEntriesFile = path;
        Show("家計簿の一覧ファイルを読み込めませんでした。\r" + path +
                 "\r\rこのファイルは上書きせずにそのまま残します。\r"
                 "今回の起動中に行った家計簿の登録や並べ替えは一覧に保存されません。",
             MsgType::Error, Btn::OK);
        return LoadResult::Unreadable;
    }
    // Checked before ReadEntries, so a list from a newer version registers no book and none is
    // opened.
    if (top->GetAttrInt("AppVersion", 0) >= kFirstTooNewVersion) {
        SetSavingBlocked(true);
        RequestQuit();
        return LoadResult::TooNew;
    }
    ReadEntries(*top);
    return LoadResult::Loaded;
}

void TORZA_Books::ReadEntries(const TXMLItem& top)
{
    // A missing AppVersion reads as 0, which also leaves the viewed flags at their default true.
    const int version = top.GetAttrInt("AppVersion", 0);
    // Without the attribute m_scw keeps its current value, true on a fresh registry.
    if (top.HasAttr("SCW"))
        m_scw = top.GetAttrBool("SCW");

    if (const TXMLItem* last = top.FindChild("LastBook")) {
        // A LastBook element without an Index gives 0, replacing the -1 set by LoadEntries.
        m_lastBookIndex = last->GetAttrInt("Index", 0);
        m_openDefault = last->GetAttrBool("OpenDefault");
        m_normalClosure = last->GetAttrBool("NormalClosure");
        m_webNotice.WebNoticeID = last->GetAttrInt("WebNoticeID", 0);
        m_webNotice.WebNoticeVer = last->GetAttrNumber("WebNoticeVer");
        m_webNotice.WebNoticeRev = last->GetAttrText("WebNoticeRev");
        m_webNotice.WebNoticeBuild = last->GetAttrInt("WebNoticeBuild", 0);
        m_webNotice.WebNoticeBetaNo = last->GetAttrNumber("WebNoticeBetaNo");
        m_webNotice.WebNoticeBetaRev = last->GetAttrText("WebNoticeBetaRev");
        m_webNotice.WebNoticeBetaBuild = last->GetAttrInt("WebNoticeBetaBuild", 0);
        // Files older than 375 carry no trustworthy viewed flags: both stay set.
        if (version >= kFirstVersionWithViewedFlags) {
            m_webNotice.WebNoticeViewed = last->GetAttrBool("WebNoticeViewed");
            m_webNotice.WebNoticeVerViewed = last->GetAttrBool("WebNoticeVerViewed");
        }
    }

    if (const TXMLItem* felica = top.FindChild("FeliCa")) {
        // A missing child leaves the target setting as it was.
        auto take = [felica](const char* name, std::string& target) {
            if (const TXMLItem* child = felica->FindChild(name))
                target = child->ValueText();
        };
        take("EdyReader", m_cardReaders.EdyReader);
        take("EdyReaderOpt", m_cardReaders.EdyReaderOpt);
        take("EdyReaderOptID", m_cardReaders.EdyReaderOptID);
        take("SuicaReader", m_cardReaders.SuicaReader);
        take("SuicaReaderOpt", m_cardReaders.SuicaReaderOpt);
        take("SuicaReaderOptID", m_cardReaders.SuicaReaderOptID);
    }

    if (const TXMLItem* list = top.FindChild("OrzaBooks")) {
        // Each child is registered by its BookName alone; stored lists carry no month range.
        for (const TXMLItem& entry : list->Children())
            RegisterStored(entry.GetAttrText("BookName"), {}, {});
    }
}

bool TORZA_Books::LoadLegacyList()
{
    // With no data folder there is nothing to convert, which counts as success with an empty list.
    if (m_dataPath.empty())
        return true;
    FileOps& files = *m_services.files;
    const std::string legacyPath = m_dataPath + kLegacyEntryListName;
    if (files.FileExists(legacyPath)) {
        std::string bytes;
        if (!files.ReadFile(legacyPath, bytes)) {
            // The first save would convert an empty list and delete the old one.
            m_lockedEntriesFile = m_dataPath + kEntriesFileName;
            Show("家計簿の一覧ファイルを読み込めませんでした。\r" + legacyPath +
                     "\r\rこのファイルはそのまま残します。\r"
                     "今回の起動中に行った家計簿の登録や並べ替えは一覧に保存されません。",
                 MsgType::Error, Btn::OK);
            return false;
        }
        const std::vector<std::string> lines = TXMLProject::SplitLines(bytes);
        for (std::size_t n = 1; n < lines.size(); ++n) {
            std::string_view rest = lines[n];
            // For example, "2003 6 2004 7 Name" gives a first month of 2003/6, a last month of
            // 2004/7, and "Name" as the rest.
            int numbers[4] = {};
            bool complete = true;
            for (int& number : numbers) {
                std::optional<int> value = TakeInteger(rest);
                if (!value) {
                    complete = false;
                    break;
                }
                number = *value;
            }
            // Lines with fewer than four integers are ignored.
            if (!complete)
                continue;
            // A line with a first value of 0 records the last book: "0 0 0 2" sets index 2 and
            // OpenDefault, while "0 0 0 -1" only sets the index.
            if (numbers[0] == 0) {
                m_lastBookIndex = numbers[3];
                if (m_lastBookIndex >= 0)
                    m_openDefault = true;
                continue;
            }
            // The rest of the line is Shift_JIS text and is converted before trimming.
            const std::string name = Trimmed(FromSjis(rest));
            RegisterStored(name, MonthOrNone(numbers[0], numbers[1]),
                           MonthOrNone(numbers[2], numbers[3]));
        }
        return true;
    }
    // With no old list, a sample book folder alone is registered, with a fixed range of 2003/6 to
    // 2004/7.
    if (files.FolderExists(m_dataPath + kSampleBookName))
        RegisterStored(kSampleBookName, {2003, 6}, {2004, 7});
    return true;
}

TORZA_Book* TORZA_Books::RegisterStored(const std::string& name, TYearMonth first,
                                        TYearMonth last)
{
    if (!IsValidBookName(name)) {
        // An invalid name is reported, while a duplicate name below is skipped silently.
        Show("家計簿の一覧にある「" + name +
                 "」は家計簿の名前として使えないため、読み込みませんでした。",
             MsgType::Warning, Btn::OK);
        return nullptr;
    }
    // Two book objects on one folder would overwrite each other's files.
    if (FindBook(name))
        return nullptr;
    std::unique_ptr<TORZA_Book> book = CreateBook(name);
    // The range is recorded only when both months are valid.
    if (first.IsSet() && last.IsSet())
        book->SetRecordedRange(first, last);
    // The book is appended before it is opened, so a SetSavingBlocked call made during OpenStored
    // also makes this book read-only.
    TORZA_Book* added = m_books.emplace_back(std::move(book)).get();
    OpenStored(*added);
    return added;
}

void TORZA_Books::OpenStored(TORZA_Book& book, bool announce)
{
    // Quiet is set only for the duration of Open and cleared right after.
    book.SetQuiet(true);
    const TORZA_Book::OpenResult result = book.Open();
    book.SetQuiet(false);
    switch (result) {
    case TORZA_Book::OpenResult::Opened:
        // A book opened while saving is blocked joins the rest as read-only.
        if (m_savingBlocked)
            book.SetReadOnly(true);
        break;
    case TORZA_Book::OpenResult::TooNew:
        // Recorded as refused before SetSavingBlocked, so the book stays read-only if saving is
        // unblocked later.
        m_refused.insert(&book);
        if (m_services.prompts)
            ShowNewerVersionRefusal(*m_services.prompts);
        SetSavingBlocked(true);
        RequestQuit();
        break;
    case TORZA_Book::OpenResult::LegacyRefused:
        // Kept in the list: dropping it would erase it from the list file.
        m_refused.insert(&book);
        book.SetReadOnly(true);
        if (announce)
            Show("家計簿「" + book.BookName() +
                     "」は古い形式のデータのため、このバージョンでは読めません。\r"
                     "この家計簿は読み取り専用になります。",
                 MsgType::Warning, Btn::OK);
        break;
    case TORZA_Book::OpenResult::Unreadable:
        m_refused.insert(&book);
        book.SetReadOnly(true);
        if (announce)
            Show(UnreadableSettingsMessage(book.BookName()) + "\rこの家計簿は読み取り専用になります。",
                 MsgType::Error, Btn::OK);
        break;
    }
}

// keepOpenDefault false writes OpenDefault as false, whatever m_openDefault holds.
bool TORZA_Books::SaveEntries(bool keepOpenDefault)
{
    if (m_savingBlocked || EntriesFileLocked() || m_dataPath.empty())
        return false;
    FileOps& files = *m_services.files;

    TXMLProject document;
    TXMLItem& top = document.Root().AddChild(kEntriesTopElement);
    top.SetAttrInt("AppVersion", kSettingsAppVersion);
    top.SetAttrBool("SCW", m_scw);

    TXMLItem& last = top.AddChild("LastBook");
    // For example, after LoadEntries found no LastBook, -1 is written.
    last.SetAttrInt("Index", m_lastBookIndex);
    last.SetAttrBool("OpenDefault", m_openDefault && keepOpenDefault);
    last.SetAttrBool("NormalClosure", m_normalClosure);
    last.SetAttrInt("WebNoticeID", m_webNotice.WebNoticeID);
    last.SetAttrNumber("WebNoticeVer", m_webNotice.WebNoticeVer);
    last.SetAttrText("WebNoticeRev", m_webNotice.WebNoticeRev);
    last.SetAttrInt("WebNoticeBuild", m_webNotice.WebNoticeBuild);
    last.SetAttrNumber("WebNoticeBetaNo", m_webNotice.WebNoticeBetaNo);
    last.SetAttrText("WebNoticeBetaRev", m_webNotice.WebNoticeBetaRev);
    last.SetAttrInt("WebNoticeBetaBuild", m_webNotice.WebNoticeBetaBuild);
    last.SetAttrBool("WebNoticeViewed", m_webNotice.WebNoticeViewed);
    last.SetAttrBool("WebNoticeVerViewed", m_webNotice.WebNoticeVerViewed);

    TXMLItem& felica = top.AddChild("FeliCa");
    felica.AddChild("EdyReader", m_cardReaders.EdyReader);
    felica.AddChild("EdyReaderOpt", m_cardReaders.EdyReaderOpt);
    felica.AddChild("EdyReaderOptID", m_cardReaders.EdyReaderOptID);
    felica.AddChild("SuicaReader", m_cardReaders.SuicaReader);
    felica.AddChild("SuicaReaderOpt", m_cardReaders.SuicaReaderOpt);
    felica.AddChild("SuicaReaderOptID", m_cardReaders.SuicaReaderOptID);

    TXMLItem& list = top.AddChild("OrzaBooks");
    // Only names are written, in list order; month ranges from the old list are not kept.
    for (const auto& book : m_books)
        list.AddChild("OrzaBook").SetAttrText("BookName", book->BookName());

    const std::string path = m_dataPath + kEntriesFileName;
    // The data folder may not exist yet on first use, so it is created before writing.
    if (!files.FolderExists(m_dataPath)) {
        FileResult made = files.CreateFolders(m_dataPath);
        if (!made) {
            Show("家計簿の一覧ファイルを保存できませんでした。\r" + path + "\r" + made.error,
                 MsgType::Error, Btn::OK);
            return false;
        }
    }
    if (!document.SaveToFile(path, files)) {
        Show("家計簿の一覧ファイルを保存できませんでした。\r" + path + "\r" + document.ErrorText(),
             MsgType::Error, Btn::OK);
        return false;
    }
    // The old list has been converted once the new one is written.
    const std::string legacyPath = m_dataPath + kLegacyEntryListName;
    if (files.FileExists(legacyPath))
        files.DeleteFile(legacyPath);
    return true;
}

bool TORZA_Books::WritePathInformation()
{
    if (m_savingBlocked || m_settingsFolder.empty())
        return false;
    FileOps& files = *m_services.files;
    // A settings folder that cannot be created gives false with no message.
    if (!files.FolderExists(m_settingsFolder) && !files.CreateFolders(m_settingsFolder))
        return false;
    // A failed backup folder is reported, but the path file is still written.
    if (!m_autoBackupPath.empty() && !files.FolderExists(m_autoBackupPath) &&
        !files.CreateFolders(m_autoBackupPath))
        Show("自動バックアップフォルダの作成に失敗しました", MsgType::Error, Btn::OK);

    TXMLProject document;
    TXMLItem& top = document.Root().AddChild(kPathInfoTopElement);
    top.SetAttrInt("AppVersion", kSettingsAppVersion);
    // AppPath is written, though ResolveFolders reads back only DataPath and AutoBackupPath.
    top.AddChild("AppPath", m_appPath);
    top.AddChild("DataPath", m_dataPath);
    top.AddChild("AutoBackupPath", m_autoBackupPath);
    return document.SaveToFile(m_settingsFolder + kPathInfoFileName, files);
}

int TORZA_Books::SaveAllBooks()
{
    if (m_savingBlocked)
        return Mr::No;
    // With no books the loop does not run, so the result stays Mr::OK.
    int result = Mr::OK;
    for (const auto& book : m_books) {
        result = book->Save(true);
        // A cancel returns at once: later books are not saved, NormalClosure is not set, and no
        // list or path file is written.
        if (result == Mr::Cancel)
            return Mr::Cancel;
    }
    // Set before SaveEntries so the written list records a normal end.
    m_normalClosure = true;
    SaveEntries(true);
    WritePathInformation();
    return result;
}

// ---- books -----------------------------------------------------------------

std::unique_ptr<TORZA_Book> TORZA_Books::CreateBook(const std::string& name)
{
    // Every book shares this registry's data folder, currency table and entry list.
    return std::make_unique<TORZA_Book>(std::filesystem::path(m_dataPath), name, m_currencies,
                                        &m_clipboard, m_services);
}

bool TORZA_Books::EntriesFileLocked() const
{
    // The lock is tied to the path, so after SetDataPath moves to another folder the list there
    // can be written again.
    return !m_lockedEntriesFile.empty() && m_lockedEntriesFile == m_dataPath + kEntriesFileName;
}

TORZA_Book* TORZA_Books::FindBook(std::string_view name) const
{
    const int index = IndexOf(name);
    return index < 0 ? nullptr : m_books[static_cast<std::size_t>(index)].get();
}

void TORZA_Books::SetSavingBlocked(bool blocked)
{
    m_savingBlocked = blocked;
    // Recomputed for every book, so unblocking leaves refused books read-only and makes the others
    // writable.
    for (const auto& book : m_books)
        book->SetReadOnly(blocked || m_refused.count(book.get()) != 0);
}

TORZA_Book* TORZA_Books::ReloadBook(TORZA_Book* book)
{
    const int index = IndexOf(book);
    if (index < 0)
        return nullptr;
    // The name and flags are copied before the old book is destroyed.
    const std::string name = book->BookName();
    const bool wasReadOnly = book->ReadOnly();
    // Automatic backups at exit go by SavedOnce; a reload must not lose it.
    const bool savedOnce = book->SavedOnce();
    // A book refused before has been announced once; reloading stays quiet.
    const bool wasRefused = m_refused.erase(book) != 0;
    auto& slot = m_books[static_cast<std::size_t>(index)];
    // The old book is destroyed before the new one is created, so two objects never work on one
    // folder at once.
    slot.reset();
    slot = CreateBook(name);
    TORZA_Book* fresh = slot.get();
    OpenStored(*fresh, !wasRefused);
    // Read-only carries over even if the fresh book opened normally.
    if (wasReadOnly || m_savingBlocked)
        fresh->SetReadOnly(true);
    fresh->SetSavedOnce(savedOnce);
    return fresh;
}

void TORZA_Books::RegisterRestoredBook(const std::string& name, int position)
{
    // Invalid names are dropped without a message, unlike in RegisterStored.
    if (!IsValidBookName(name))
        return;
    std::unique_ptr<TORZA_Book> book = CreateBook(name);
    TORZA_Book* registered = nullptr;
    const int existing = IndexOf(name);
    // The name matches only its own slot, so Replace cannot refuse it for a duplicate.
    if (existing >= 0)
        registered = Replace(existing, std::move(book));
    else
        registered = Insert(position < 0 ? 0 : std::min(position, Count()), std::move(book));
    if (registered)
        OpenStored(*registered);
    // OpenDefault is written as false after a restore.
    SaveEntries(false);
}

void TORZA_Books::ClearBooks()
{
    // m_refused holds raw pointers, so it is emptied together with the books it points to.
    m_refused.clear();
    m_books.clear();
}

TORZA_Book* TORZA_Books::Book(int index) const
{
    // An index out of range gives null rather than failing.
    if (index < 0 || index >= Count())
        return nullptr;
    return m_books[static_cast<std::size_t>(index)].get();
}

int TORZA_Books::IndexOf(const TORZA_Book* book) const
{
    for (std::size_t i = 0; i < m_books.size(); ++i) {
        if (m_books[i].get() == book)
            return static_cast<int>(i);
    }
    return -1;
}

int TORZA_Books::IndexOf(std::string_view name) const
{
    for (std::size_t i = 0; i < m_books.size(); ++i) {
        // Exact byte comparison; with duplicate names the first one found wins.
        if (m_books[i]->BookName() == name)
            return static_cast<int>(i);
    }
    return -1;
}

bool TORZA_Books::NameTakenElsewhere(const TORZA_Book& book, int except) const
{
    const int found = IndexOf(book.BookName());
    // except excludes the slot being replaced: for Replace(2, book named like slot 2) the name is
    // not taken elsewhere.
    return found >= 0 && found != except;
}

TORZA_Book* TORZA_Books::Place(int index, std::unique_ptr<TORZA_Book> book)
{
    // index may equal Count(), which appends. A refused book is freed when the parameter goes out
    // of scope.
    if (!book || index < 0 || index > Count() || NameTakenElsewhere(*book, -1))
        return nullptr;
    if (m_savingBlocked)
        book->SetReadOnly(true);
    auto it = m_books.insert(m_books.begin() + index, std::move(book));
    return it->get();
}

TORZA_Book* TORZA_Books::Add(std::unique_ptr<TORZA_Book> book)
{
    return Place(Count(), std::move(book));
}

TORZA_Book* TORZA_Books::Insert(int index, std::unique_ptr<TORZA_Book> book)
{
    return Place(index, std::move(book));
}

TORZA_Book* TORZA_Books::Replace(int index, std::unique_ptr<TORZA_Book> book)
{
    if (!book || index < 0 || index >= Count() || NameTakenElsewhere(*book, index))
        return nullptr;
    if (m_savingBlocked)
        book->SetReadOnly(true);
    auto& slot = m_books[static_cast<std::size_t>(index)];
    // The old book's refused mark is dropped, so the new book does not inherit read-only from it.
    m_refused.erase(slot.get());
    // The old book is destroyed before the new one takes the slot.
    slot.reset();
    slot = std::move(book);
    return slot.get();
}

void TORZA_Books::Remove(int index)
{
    Extract(index).reset();
}

std::unique_ptr<TORZA_Book> TORZA_Books::Extract(int index)
{
    if (index < 0 || index >= Count())
        return nullptr;
    auto it = m_books.begin() + index;
    std::unique_ptr<TORZA_Book> book = std::move(*it);
    m_books.erase(it);
    // Removed from m_refused so it holds only pointers to listed books.
    m_refused.erase(book.get());
    return book;
}

void TORZA_Books::Move(int from, int to)
{
    // Only indexes inside the list are accepted, so moving to Count() is ignored.
    if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to)
        return;
    std::unique_ptr<TORZA_Book> book = std::move(m_books[static_cast<std::size_t>(from)]);
    m_books.erase(m_books.begin() + from);
    // to indexes the shortened list: moving from 0 to 2 in [A,B,C] gives [B,C,A].
    m_books.insert(m_books.begin() + to, std::move(book));
}

} // namespace orza
