#pragma once
// What the restore window lists and shows: the archives of the
// automatic-backup folder grouped by book, and the texts of an archive's
// header.

#include "books/BackupArchive.h"

#include <filesystem>
#include <string>
#include <vector>

namespace orza {

class FileOps;

struct BackupListEntry {
    std::string FileName; // without folder
    BackupHeader Header;
};

class BackupListing {
public:
    // Reads the header of every ".ozk" file in folder. Archives whose header
    // names no book (damaged, or not an archive at all) are left out: they
    // could not be restored anyway.
    static BackupListing Scan(const FileOps& files, const std::filesystem::path& folder,
                               double now);

    bool Empty() const { return m_entries.empty(); }
    // Every book name once, in the word sort.
    std::vector<std::string> BookNames() const;
    // The archive files of one book by file name, which puts the oldest
    // first.
    std::vector<std::string> FilesOf(const std::string& bookName) const;

    const std::vector<BackupListEntry>& Entries() const { return m_entries; }

private:
    std::vector<BackupListEntry> m_entries; // by file name
};

// "2013/06/07(金) 09:30:05"
std::string ArchiveCreatedText(double createdAt);
// "2007年 1月 ～ 2008年 8月": numbers padded with blanks.
std::string ArchivePeriodText(double firstMonth, double lastMonth);
// "5.93"; a version this program cannot read gets
// "(このバージョンでは読み込めません)" appended.
std::string ArchiveVersionText(int creatorVersion);
// Whether the window may offer to restore the archive: it names a book and
// was written by this version or an older one.
bool IsRestorableHeader(const BackupHeader& header);

} // namespace orza
