/*
 * Builds the restore window's view of a backup folder. Scan reads each .ozk header once, keeps
 * those that name a book and sorts them by file name. BookNames and FilesOf then answer from that
 * stored list without touching files again. The free functions turn header fields into display
 * text, and refuse dates outside years 1 to 9999 so that unchecked file data never reaches
 * SplitDayCount or YearMonthOfDay.
 */
#include "books/BackupListing.h"

#include "core/UOrzaMonth.h"
#include "core/YearMonth.h"
#include "core/text/WordSort.h"
#include "platform/FileOps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace orza {
namespace {

namespace fs = std::filesystem;

bool HasArchiveExtension(std::string_view name)
{
    // A name that is only .ozk, or shorter, is refused. Only the name side is lowered, which works
    // because ext is all lower case.
    constexpr std::string_view ext = ".ozk";
    if (name.size() <= ext.size())
        return false;
    const std::string_view tail = name.substr(name.size() - ext.size());
    return std::equal(tail.begin(), tail.end(), ext.begin(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a + 32) : a) == b;
    });
}

// Header dates come from the file unchecked; only calendar dates of years
// 1 to 9999 are turned into text.
bool IsShowableDay(double day)
{
    // NaN and infinities fail isfinite, and the upper bound excludes the 1st of year 10000 itself.
    return std::isfinite(day) && day >= MonthDayCount(1, 1, 1) && day < MonthDayCount(10000, 1, 1);
}

} // namespace

BackupListing BackupListing::Scan(const FileOps& files, const fs::path& folder, double now)
{
    BackupListing listing;
    for (const FolderEntry& entry : files.ListFolder(folder)) {
        if (entry.isFolder || !HasArchiveExtension(entry.name))
            continue;
        BackupHeader header = ReadArchiveHeader(folder / fs::path(entry.name), now);
        // Wrong-magic headers come back with an empty name, so this drops them together with
        // archives whose stored name is empty.
        if (header.BookName.empty())
            continue;
        listing.m_entries.push_back({entry.name, std::move(header)});
    }
    // For names made by BackupFileName, which start with the creation stamp, this puts a book's
    // archives oldest first.
    std::sort(listing.m_entries.begin(), listing.m_entries.end(),
              [](const BackupListEntry& a, const BackupListEntry& b) {
                  return a.FileName < b.FileName;
              });
    return listing;
}

std::vector<std::string> BackupListing::BookNames() const
{
    std::vector<std::string> names;
    for (const BackupListEntry& entry : m_entries)
        names.push_back(entry.Header.BookName);
    // Names that differ only in case are different books (different
    // folders), so the word sort only orders and bytes decide the rest.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int order = CompareWordSort(a, b);
        // Because byte order breaks ties, only identical strings compare equal, so unique below
        // removes exact duplicates only.
        return order != 0 ? order < 0 : a < b;
    });
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::vector<std::string> BackupListing::FilesOf(const std::string& bookName) const
{
    std::vector<std::string> found;
    for (const BackupListEntry& entry : m_entries) {
        // An exact byte match, and entries keep the file-name order Scan gave them.
        if (entry.Header.BookName == bookName)
            found.push_back(entry.FileName);
    }
    return found;
}

std::string ArchiveCreatedText(double createdAt)
{
    static const char* const kWeekdays[] = {"日", "月", "火", "水", "木", "金", "土"};
    if (!IsShowableDay(createdAt))
        return {};
    const DateTimeParts t = SplitDayCount(createdAt);
    char text[64];
    // weekday indexes kWeekdays directly, so it must be 0 to 6.
    std::snprintf(text, sizeof text, "%04d/%02d/%02d(%s) %02d:%02d:%02d", t.year, t.month, t.day,
                  kWeekdays[t.weekday], t.hour, t.minute, t.second);
    return text;
}

std::string ArchivePeriodText(double firstMonth, double lastMonth)
{
    if (!IsShowableDay(firstMonth) || !IsShowableDay(lastMonth))
        return {};
    // floor drops any time of day before the month is found.
    const TYearMonth first = YearMonthOfDay(std::floor(firstMonth));
    const TYearMonth last = YearMonthOfDay(std::floor(lastMonth));
    char text[96];
    std::snprintf(text, sizeof text, "%4d年%2d月 ～ %4d年%2d月", first.year, first.month,
                  last.year, last.month);
    return text;
}

std::string ArchiveVersionText(int creatorVersion)
{
    char text[32];
    // 593 gives 5.93.
    std::snprintf(text, sizeof text, "%.2f", creatorVersion / 100.0);
    std::string shown = text;
    if (creatorVersion > kArchiveCreatorVersion)
        shown += "(このバージョンでは読み込めません)";
    return shown;
}

bool IsRestorableHeader(const BackupHeader& header)
{
    // An empty name covers both damaged and wrong-magic headers.
    return !header.BookName.empty() && header.CreatorVersion <= kArchiveCreatorVersion;
}

} // namespace orza
