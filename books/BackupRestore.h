#pragma once
// Unpacking a backup archive into the data folder as a book.
//
// A restore is all or nothing: the archive is checked whole first, its files
// are written into a staging folder beside the book folder, and only when
// every one of them is there are the book's old files put aside and the new
// ones moved in. Any failure leaves the old files and the book's
// registration as they were.

#include "core/OrzaBook/OrzaBook.h"

#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>

namespace orza {

class Prompts;

// What a restore needs of the book registry.
class RestoreHost {
public:
    virtual ~RestoreHost() = default;
    virtual std::filesystem::path DataPath() const = 0;         // data folder
    virtual int FindBookIndex(std::string_view name) const = 0; // -1 when not registered
    virtual void DropBook(int index) = 0;                       // frees the book object, keeps nothing
    // Creates the book object for name, loads its settings, inserts it at
    // position (or at the top when -1), and saves the registry list
    // (SaveEntries(false)).
    virtual void RegisterRestoredBook(const std::string& name, int position) = 0;
};

// Results of RestoreArchive.
inline constexpr int kRestoreNothingChanged = 2;
inline constexpr int kRestoreDone = 3; // also: the archive was refused

// Checks the archive from the stream's position; a damaged or hostile one
// shows the damaged-archive message (when prompts is set) and gives false.
bool ValidateArchive(std::istream& in, Prompts* prompts);

// Restores the archive read from the stream. Silent (the sample book at
// first start): the new-book question, the registration of a new book and
// the success message are left out; replacing a registered book is still
// asked and the book is registered again afterwards. Uses the services'
// files, prompts (null: every question counts as "no") and trash (null: old
// files are deleted).
// Answers kRestoreDone when the archive was refused or the book was
// restored, kRestoreNothingChanged when the user declined or the restore
// failed (the failure is shown) and the old book is untouched.
int RestoreArchive(RestoreHost& host, std::istream& archive, bool silent,
                   const BookServices& services);

} // namespace orza
