#pragma once
// The backup archive (".ozk"): a whole book folder in one file. A 136-byte
// header is followed, for every stored file, by a 60-byte record and the
// file's bytes. Numbers are little-endian, dates are day counts, names are
// CP932 in length-prefixed slots.
//
// Archives come from anywhere (a user's USB stick, a mail attachment), so the
// readers here trust nothing: every name is checked before it can become a
// path and every size before it can drive a read or an allocation.

#include "core/YearMonth.h"

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>
#include <string_view>

namespace orza {

class Clock;
class FileOps;

inline constexpr int kArchiveCreatorVersion = 593;
inline constexpr std::size_t kArchiveHeaderSize = 136;
inline constexpr std::size_t kArchiveRecordSize = 60;
inline constexpr std::size_t kArchiveBookNameSlot = 80;  // CP932 bytes
inline constexpr std::size_t kArchiveFileNameSlot = 30;  // CP932 bytes
inline constexpr const char* kArchiveExtension = ".ozk";

inline constexpr const char* kDamagedArchiveMessage =
    "このファイルはOrza家計簿のバックアップではないか、\rまたはファイルが破損しています。";

struct BackupHeader {
    int CreatorVersion = 0; // program version x 100
    std::string BookName;   // UTF-8, at most 80 CP932 bytes
    double FirstMonth = 0;  // day count of the first recorded month's 1st
    double LastMonth = 0;
    double CreatedAt = 0;   // local date and time as a day count
    int FileCount = 0;
    bool MagicOk = false;   // false: the fields hold the wrong-magic defaults
};

struct BackupRecord {
    std::string FileName; // UTF-8, at most 30 CP932 bytes
    std::int32_t Size = 0;
};

// Why an archive is refused; None for a sound one.
enum class ArchiveError {
    None,
    BadHeader,    // short or wrong magic
    BadBookName,  // not usable as a book folder
    NoEntries,
    BadRecord,    // short or wrong magic
    BadFileName,  // not a plain book file name
    BadSize,      // negative, or more than the rest of the archive can hold
    Truncated,    // the content ends before its size is reached
};

// ---- the byte layout ----

std::string EncodeArchiveHeader(const BackupHeader& header);
// A header whose magic is wrong (or that is short) reads as: no name,
// version 0, every date = now, no entries.
BackupHeader DecodeArchiveHeader(std::string_view bytes, double now);

std::string EncodeArchiveRecord(const BackupRecord& record);
// False when the record is short or its magic is wrong. The name is taken
// from at most the slot's 30 bytes; *nameFits tells whether the length byte
// stayed within the slot.
bool DecodeArchiveRecord(std::string_view bytes, BackupRecord& record, bool* nameFits = nullptr);

// The book name as an archive header holds it: cut to 80 CP932 bytes at a
// character boundary and passed through CP932. Headers are compared with
// this form of a book's name.
std::string ArchiveBookName(std::string_view bookName);

// Whether a file of a book folder may be stored in or restored from an
// archive: a plain file name (no separator, not "." or "..") ending in
// ".oza", at most 30 CP932 bytes, that survives CP932 unchanged.
bool IsArchivableFileName(std::string_view name);

// "Orza" + yyyymmdd + "-" + hhnnss + "_" + book name + ".ozk", from the
// local time of creation given as a day count.
std::string BackupFileName(double createdAt, std::string_view bookName);

// ---- reading ----

// Reads the header at the stream's position (the wrong-magic rule applies).
BackupHeader ReadArchiveHeader(std::istream& in, double now);
// Reads only the first 136 bytes of the file; an unreadable file reads like
// one with a wrong magic.
BackupHeader ReadArchiveHeader(const std::filesystem::path& file, double now);

// Reads the next record and its content. The content is stored byte for
// byte, except that a line feed not preceded by a carriage return turns into
// CR LF, the pair counting as two of the record's Size bytes; the result is
// exactly Size bytes. content may be null to skip the entry. Memory grows
// only with bytes actually read.
ArchiveError ReadArchiveEntry(std::istream& in, BackupRecord& record, std::string* content);

// Walks the whole archive from the stream's position without keeping
// anything: header magic, a usable book name, at least one entry, and every
// record and content whole.
ArchiveError CheckArchive(std::istream& in);

// ---- writing ----

struct BackupWriteResult {
    bool ok = false;
    std::string fileName; // the archive's file name (without folder)
    std::string error;    // why it failed, for logs
};

// The archive's bytes: the header as given, then each named file of
// bookFolder with its record, in the order given. False with error when a
// file cannot be read or is too large for a record.
bool BuildArchive(const FileOps& files, const std::filesystem::path& bookFolder,
                  const BackupHeader& header, const std::vector<std::string>& names,
                  std::string& archive, std::string& error);

// Packs every ".oza" file of bookFolder whose name fits the 30-byte slot, in
// listing order, into a new archive in targetFolder (replacing one of the
// same name). The archive is written atomically: after a failure no partial
// archive is left behind.
BackupWriteResult WriteBackupArchive(FileOps& files, const Clock& clock,
                                      const std::filesystem::path& bookFolder,
                                      const std::filesystem::path& targetFolder,
                                      const std::string& bookName, TYearMonth first,
                                      TYearMonth last);

} // namespace orza
