/*
 * Turns a book folder into a single backup archive and reads such archives back. The Put helpers
 * build fixed-size little-endian headers and records, and the Get helpers parse them. Text is held
 * in length-prefixed slots, and each header and record ends in a magic slot. WriteBackupArchive
 * picks the storable .oza files, fills a header and has BuildArchive append each record with its
 * content before one atomic write. Readers start with ReadArchiveHeader or CheckArchive at the
 * archive's start, then call ReadArchiveEntry once per FileCount, because each entry's content
 * runs right up to the next record.
 */
#include "books/BackupArchive.h"
#include "base/TextHelpers.h"

#include "books/BookNames.h"
#include "core/UOrzaMonth.h"
#include "core/text/Sjis.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <istream>
#include <limits>
#include <optional>

namespace orza {
namespace {

namespace fs = std::filesystem;

// Both magics are stored as slot text, so a sound archive holds a length byte of 12 before each,
// and HasMagic checks that byte too.
constexpr std::string_view kHeaderMagic = "orzaorzaORZA";
constexpr std::string_view kRecordMagic = "orzaORZAorza";

// Header field offsets.
constexpr std::size_t kOffVersion = 0;
// The name slot is a length byte at 2 plus 80 bytes, ending at 82; bytes 83 to 87 stay zero.
constexpr std::size_t kOffBookName = 2;
constexpr std::size_t kOffFirstMonth = 88;
constexpr std::size_t kOffLastMonth = 96;
constexpr std::size_t kOffCreatedAt = 104;
constexpr std::size_t kOffFileCount = 112;
// The magic slot takes 13 bytes, 114 to 126; the rest of the 136-byte header stays zero.
constexpr std::size_t kOffHeaderMagic = 114;

// Record field offsets.
constexpr std::size_t kOffFileName = 0;
// The file name slot is a length byte plus 30 bytes, 0 to 30, so byte 31 stays zero.
constexpr std::size_t kOffSize = 32;
// The 13-byte magic slot runs from 36 to 48, leaving the rest of the 60-byte record zero.
constexpr std::size_t kOffRecordMagic = 36;

// Little-endian, so 0x1234 is stored as 0x34 then 0x12; out must already hold at+2 bytes, and both
// encoders size it first.
void PutU16(std::string& out, std::size_t at, unsigned value)
{
    out[at] = static_cast<char>(value & 0xFF);
    out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void PutU32(std::string& out, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void PutDouble(std::string& out, std::size_t at, double value)
{
    // Stores the raw bit pattern low byte first, so the bit_cast in GetDouble gives back the same
    // value.
    const auto bits = std::bit_cast<std::uint64_t>(value);
    for (std::size_t i = 0; i < 8; ++i)
        out[at + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}

unsigned Byte(std::string_view bytes, std::size_t at)
{
    // Going through unsigned char makes bytes of 0x80 and up read as 128 to 255 instead of
    // negative values whose sign bits would spread through the shifts.
    return static_cast<unsigned char>(bytes[at]);
}

unsigned GetU16(std::string_view bytes, std::size_t at)
{
    return Byte(bytes, at) | (Byte(bytes, at + 1) << 8);
}

std::uint32_t GetU32(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(Byte(bytes, at + i)) << (8 * i);
    return value;
}

double GetDouble(std::string_view bytes, std::size_t at)
{
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < 8; ++i)
        bits |= static_cast<std::uint64_t>(Byte(bytes, at + i)) << (8 * i);
    return std::bit_cast<double>(bits);
}

// A length byte and up to slot bytes; longer texts are cut to the slot.
void PutSlotText(std::string& out, std::size_t at, std::string_view text, std::size_t slot)
{
    const std::size_t length = std::min(text.size(), slot);
    out[at] = static_cast<char>(length);
    // No terminator is written: the length byte alone marks the end, and the rest of the slot
    // keeps the zeros of the freshly sized buffer.
    std::memcpy(out.data() + at + 1, text.data(), length);
}

// The text of a slot. A length byte beyond the slot is not trusted: only the
// slot's own bytes are read, and *fits says so.
std::string_view GetSlotText(std::string_view bytes, std::size_t at, std::size_t slot,
                             bool* fits = nullptr)
{
    // A damaged length byte, say 200 in a 30-byte slot, still reads only 30 bytes and sets *fits
    // to false; callers needing an exact name check fits.
    const std::size_t length = Byte(bytes, at);
    if (fits)
        *fits = length <= slot;
    return bytes.substr(at + 1, std::min(length, slot));
}

bool HasMagic(std::string_view bytes, std::size_t at, std::string_view magic)
{
    // Both the length byte and the text must match, so a slot holding only a prefix of the magic
    // is refused.
    return Byte(bytes, at) == magic.size() && bytes.substr(at + 1, magic.size()) == magic;
}


// Bytes between the stream's position and its end; nullopt when the stream
// cannot tell.
std::optional<std::uint64_t> BytesLeft(std::istream& in)
{
    std::streambuf* buffer = in.rdbuf();
    if (!buffer)
        return std::nullopt;
    const std::streampos here = buffer->pubseekoff(0, std::ios::cur, std::ios::in);
    if (here == std::streampos(-1))
        return std::nullopt;
    const std::streampos end = buffer->pubseekoff(0, std::ios::end, std::ios::in);
    // The position is restored before the end seek is checked, so even a failed end seek leaves
    // the reader where it was.
    buffer->pubseekpos(here, std::ios::in);
    if (end == std::streampos(-1) || end < here)
        return std::nullopt;
    return static_cast<std::uint64_t>(end - here);
}

std::string ReadUpTo(std::istream& in, std::size_t count)
{
    std::string bytes(count, '\0');
    std::streambuf* buffer = in.rdbuf();
    // sgetn stops at the end of the data, so a short file yields a short string that the decoders
    // reject by its size; a missing buffer yields an empty one.
    const std::streamsize got = buffer ? buffer->sgetn(bytes.data(), static_cast<std::streamsize>(count)) : 0;
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(got, 0)));
    return bytes;
}


bool IsValidMonth(TYearMonth ym)
{
    // Year 0 and month 0 are both refused, as is anything past year 9999.
    return ym.year >= 1 && ym.year <= 9999 && ym.month >= 1 && ym.month <= 12;
}

} // namespace

std::string EncodeArchiveHeader(const BackupHeader& header)
{
    std::string out(kArchiveHeaderSize, '\0');
    // Versions above 65535 keep only their low 16 bits.
    PutU16(out, kOffVersion, static_cast<unsigned>(header.CreatorVersion) & 0xFFFF);
    // TruncateCp932 cuts at a character boundary before the slot's own byte cut, so the slot never
    // ends inside a two-byte character.
    PutSlotText(out, kOffBookName,
                ToSjis(TruncateCp932(header.BookName, kArchiveBookNameSlot)).bytes(),
                kArchiveBookNameSlot);
    PutDouble(out, kOffFirstMonth, header.FirstMonth);
    PutDouble(out, kOffLastMonth, header.LastMonth);
    PutDouble(out, kOffCreatedAt, header.CreatedAt);
    // The count is stored in 16 bits; WriteBackupArchive refuses more than 0xFFFF files, so its
    // counts cannot wrap.
    PutU16(out, kOffFileCount, static_cast<unsigned>(header.FileCount) & 0xFFFF);
    PutSlotText(out, kOffHeaderMagic, kHeaderMagic, kHeaderMagic.size());
    return out;
}

BackupHeader DecodeArchiveHeader(std::string_view bytes, double now)
{
    BackupHeader header;
    // The size test comes first, so HasMagic never reads past the end. On failure MagicOk stays
    // false, the name stays empty, the count stays 0 and every date becomes now.
    if (bytes.size() < kArchiveHeaderSize || !HasMagic(bytes, kOffHeaderMagic, kHeaderMagic)) {
        header.FirstMonth = header.LastMonth = header.CreatedAt = now;
        return header;
    }
    header.MagicOk = true;
    header.CreatorVersion = static_cast<int>(GetU16(bytes, kOffVersion));
    // The name is read even when its length byte overruns the slot; CheckArchive rejects that case
    // separately.
    header.BookName = FromSjis(GetSlotText(bytes, kOffBookName, kArchiveBookNameSlot));
    header.FirstMonth = GetDouble(bytes, kOffFirstMonth);
    header.LastMonth = GetDouble(bytes, kOffLastMonth);
    header.CreatedAt = GetDouble(bytes, kOffCreatedAt);
    header.FileCount = static_cast<int>(GetU16(bytes, kOffFileCount));
    return header;
}

std::string EncodeArchiveRecord(const BackupRecord& record)
{
    std::string out(kArchiveRecordSize, '\0');
    // The name is cut only by bytes here; WriteBackupArchive passes only names that
    // IsArchivableFileName accepted, and those already fit the 30 bytes.
    PutSlotText(out, kOffFileName, ToSjis(record.FileName).bytes(), kArchiveFileNameSlot);
    // BuildArchive keeps sizes at or below the int32 maximum, so this cast loses nothing for its
    // records.
    PutU32(out, kOffSize, static_cast<std::uint32_t>(record.Size));
    PutSlotText(out, kOffRecordMagic, kRecordMagic, kRecordMagic.size());
    return out;
}

bool DecodeArchiveRecord(std::string_view bytes, BackupRecord& record, bool* nameFits)
{
    if (bytes.size() < kArchiveRecordSize || !HasMagic(bytes, kOffRecordMagic, kRecordMagic))
        return false;
    record.FileName = FromSjis(GetSlotText(bytes, kOffFileName, kArchiveFileNameSlot, nameFits));
    // A stored value of 0x80000000 or more turns negative here, and ReadArchiveEntry refuses it as
    // BadSize.
    record.Size = static_cast<std::int32_t>(GetU32(bytes, kOffSize));
    return true;
}

std::string ArchiveBookName(std::string_view bookName)
{
    // Applies the same transform as EncodeArchiveHeader, so the result equals the BookName that a
    // decoded header of this book holds.
    return FromSjis(ToSjis(TruncateCp932(bookName, kArchiveBookNameSlot)));
}

bool IsArchivableFileName(std::string_view name)
{
    // The book-name rule already keeps out separators, "." and ".." and
    // names that would not survive a Windows file system.
    if (!IsValidBookName(name) || !EndsWithNoCase(name, ".oza"))
        return false;
    const Sjis encoded = ToSjis(name);
    // The round trip catches characters that CP932 cannot hold: they would come back changed, so
    // the name could not be restored as it was.
    return encoded.size() <= kArchiveFileNameSlot && FromSjis(encoded) == name;
}

std::string BackupFileName(double createdAt, std::string_view bookName)
{
    const DateTimeParts t = SplitDayCount(createdAt);
    char stamp[64];
    // %4d and %2d pad with blanks, which are turned into zeros below; 2013-06-07 09:30:05 gives
    // Orza20130607-093005.
    std::snprintf(stamp, sizeof stamp, "Orza%4d%2d%2d-%2d%2d%2d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    std::string name = stamp;
    // The replacement runs before the book name is appended, so blanks in the name are kept.
    std::replace(name.begin(), name.end(), ' ', '0');
    name += '_';
    name += bookName;
    name += kArchiveExtension;
    return name;
}

BackupHeader ReadArchiveHeader(std::istream& in, double now)
{
    return DecodeArchiveHeader(ReadUpTo(in, kArchiveHeaderSize), now);
}

BackupHeader ReadArchiveHeader(const fs::path& file, double now)
{
    std::ifstream in(file, std::ios::binary);
    // An unopenable file goes through the decoder with no bytes, giving the wrong-magic defaults.
    if (!in)
        return DecodeArchiveHeader({}, now);
    return ReadArchiveHeader(in, now);
}

ArchiveError ReadArchiveEntry(std::istream& in, BackupRecord& record, std::string* content)
{
    const std::string raw = ReadUpTo(in, kArchiveRecordSize);
    bool nameFits = false;
    // A short record means the archive ended, so it is reported as Truncated rather than
    // BadRecord.
    if (raw.size() < kArchiveRecordSize)
        return ArchiveError::Truncated;
    if (!DecodeArchiveRecord(raw, record, &nameFits))
        return ArchiveError::BadRecord;
    // The name must be a plain .oza name that fits its slot before any content is read, so it can
    // later become a path.
    if (!nameFits || !IsArchivableFileName(record.FileName))
        return ArchiveError::BadFileName;
    if (record.Size < 0)
        return ArchiveError::BadSize;
    const auto size = static_cast<std::uint64_t>(record.Size);
    // Each archive byte gives at most two content bytes.
    const std::optional<std::uint64_t> left = BytesLeft(in);
    // An LF can expand to CR LF, so the content needs at least half its size in archive bytes: a
    // size of 1000 with 400 bytes left is refused at once. A stream that cannot seek skips this
    // check.
    if (left && size > *left * 2)
        return ArchiveError::BadSize;

    if (content) {
        content->clear();
        // With a known remainder the size is already bounded by twice that remainder; otherwise at
        // most 64 KiB is reserved up front and the rest grows with reading.
        content->reserve(static_cast<std::size_t>(left ? size : std::min<std::uint64_t>(size, 65536)));
    }
    std::streambuf* buffer = in.rdbuf();
    std::uint64_t produced = 0;
    bool afterCarriageReturn = false;
    while (produced < size) {
        // A missing buffer acts like an immediate end of data.
        const int next = buffer ? buffer->sbumpc() : std::char_traits<char>::eof();
        if (next == std::char_traits<char>::eof())
            return ArchiveError::Truncated;
        const char ch = static_cast<char>(next);
        // With Size 3 and archive bytes a, LF: a counts 1, the LF becomes CR (2) and then LF (3),
        // giving a CR LF. With Size 2 the loop stops after the CR, and the LF byte is consumed but
        // dropped.
        if (ch == '\n' && !afterCarriageReturn) {
            // The pair counts as two bytes; at the very end only the CR fits.
            if (content)
                content->push_back('\r');
            ++produced;
            if (produced == size)
                break;
        }
        if (content)
            content->push_back(ch);
        ++produced;
        // An LF that follows a stored CR passes through unchanged; after an inserted pair ch is
        // the LF, so the flag clears.
        afterCarriageReturn = ch == '\r';
    }
    return ArchiveError::None;
}

ArchiveError CheckArchive(std::istream& in)
{
    const std::string raw = ReadUpTo(in, kArchiveHeaderSize);
    // now is 0 because only the decoded fields matter here.
    const BackupHeader header = DecodeArchiveHeader(raw, 0);
    if (!header.MagicOk)
        return ArchiveError::BadHeader;
    bool nameFits = false;
    // The decoder does not report an overlong name length, so the slot is read again just to get
    // fits.
    GetSlotText(raw, kOffBookName, kArchiveBookNameSlot, &nameFits);
    if (!nameFits || !IsValidBookName(header.BookName))
        return ArchiveError::BadBookName;
    if (header.FileCount == 0)
        return ArchiveError::NoEntries;
    BackupRecord record;
    // Records carry no offsets, so each entry must be read fully to reach the next one. The first
    // error ends the walk, and bytes after the last entry are never looked at.
    for (int i = 0; i < header.FileCount; ++i) {
        const ArchiveError error = ReadArchiveEntry(in, record, nullptr);
        if (error != ArchiveError::None)
            return error;
    }
    return ArchiveError::None;
}

bool BuildArchive(const FileOps& files, const fs::path& bookFolder, const BackupHeader& header,
                  const std::vector<std::string>& names, std::string& archive, std::string& error)
{
    // The header's FileCount is written as given and is not compared with names.size().
    archive = EncodeArchiveHeader(header);
    for (const std::string& name : names) {
        std::string bytes;
        // Names are joined to the folder unchecked here; WriteBackupArchive feeds only names from
        // the folder listing that IsArchivableFileName accepted.
        const FileResult read = files.ReadFile(bookFolder / fs::path(name), bytes);
        if (!read) {
            error = name + ": " + read.error;
            return false;
        }
        // A larger file would not fit the record's signed 32-bit size, which readers refuse once
        // it turns negative.
        if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
            error = name + " is too large for an archive";
            return false;
        }
        archive += EncodeArchiveRecord({name, static_cast<std::int32_t>(bytes.size())});
        // Content is stored raw; the LF to CR LF change happens only when reading.
        archive += bytes;
    }
    return true;
}

BackupWriteResult WriteBackupArchive(FileOps& files, const Clock& clock, const fs::path& bookFolder,
                                      const fs::path& targetFolder, const std::string& bookName,
                                      TYearMonth first, TYearMonth last)
{
    BackupWriteResult result;
    // The name becomes part of the archive's file name.
    if (!IsValidBookName(bookName)) {
        result.error = "invalid book name";
        return result;
    }
    std::vector<std::string> stored;
    bool anyBookFile = false;
    // Folders and non-.oza files are skipped silently. .oza files whose names do not fit are left
    // out but still count as book files, which separates the two errors below.
    for (const FolderEntry& entry : files.ListFolder(bookFolder)) {
        if (entry.isFolder || !EndsWithNoCase(entry.name, ".oza"))
            continue;
        anyBookFile = true;
        if (IsArchivableFileName(entry.name))
            stored.push_back(entry.name);
    }
    if (!anyBookFile) {
        result.error = "no book files in " + bookFolder.string();
        return result;
    }
    // An archive without entries could never be restored.
    if (stored.empty() || stored.size() > 0xFFFF) {
        result.error = "no storable book files in " + bookFolder.string();
        return result;
    }

    // Taken once, so the header's CreatedAt and the stamp in the file name show the same moment.
    const double now = clock.Now();
    if (!IsValidMonth(first) || !IsValidMonth(last)) {
        result.error = "invalid recorded period";
        return result;
    }
    BackupHeader header;
    header.CreatorVersion = kArchiveCreatorVersion;
    header.BookName = bookName;
    // Months are stored as the day count of their 1st.
    header.FirstMonth = MonthDayCount(first.year, first.month, 1);
    header.LastMonth = MonthDayCount(last.year, last.month, 1);
    header.CreatedAt = now;
    header.FileCount = static_cast<int>(stored.size());

    std::string archive;
    if (!BuildArchive(files, bookFolder, header, stored, archive, result.error))
        return result;

    result.fileName = BackupFileName(now, bookName);
    // The name comes from BackupFileName, so a second backup of the same book within the same
    // second replaces the first.
    const FileResult written = files.WriteFileAtomic(targetFolder / fs::path(result.fileName), archive);
    if (!written) {
        result.error = written.error;
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace orza
