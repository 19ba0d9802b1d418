#include "books/BackupRestore.h"
#include "base/TextHelpers.h"

#include "books/BackupArchive.h"
#include "platform/FileOps.h"
#include "platform/Prompts.h"
#include "platform/Trash.h"

#include <algorithm>
#include <istream>
#include <iterator>
#include <optional>
#include <sstream>
#include <vector>

namespace orza {
namespace {

namespace fs = std::filesystem;

constexpr int kRestoreHelp = 72;


// A folder beside the book folder that does not exist yet. The leading dot
// keeps it out of the way should a crash leave it behind.
std::optional<fs::path> FreeSibling(const FileOps& files, const fs::path& dataPath,
                                    const std::string& bookName, std::string_view purpose)
{
    for (int n = 1; n <= 1000; ++n) {
        fs::path candidate =
            dataPath / fs::path("." + bookName + "." + std::string(purpose) + "-" + std::to_string(n));
        if (!files.FolderExists(candidate) && !files.FileExists(candidate))
            return candidate;
    }
    return std::nullopt;
}

std::vector<fs::path> PathsIn(const fs::path& folder, const std::vector<std::string>& names)
{
    std::vector<fs::path> paths;
    paths.reserve(names.size());
    for (const std::string& name : names)
        paths.push_back(folder / fs::path(name));
    return paths;
}

std::vector<std::string> FileNamesIn(const FileOps& files, const fs::path& folder)
{
    std::vector<std::string> names;
    for (const FolderEntry& entry : files.ListFolder(folder)) {
        if (!entry.isFolder)
            names.push_back(entry.name);
    }
    return names;
}

// Writes every entry of the archive (positioned after its header) into a
// staging folder, then swaps the book's ".oza" and ".txt" files for them.
// On failure the book folder holds what it held before.
bool ReplaceBookFiles(FileOps& files, Trash* trash, std::istream& in, int fileCount,
                      const fs::path& dataPath, const std::string& bookName,
                      const fs::path& bookFolder)
{
    const std::optional<fs::path> stagingFolder = FreeSibling(files, dataPath, bookName, "restore");
    const std::optional<fs::path> asideFolder = FreeSibling(files, dataPath, bookName, "replaced");
    if (!stagingFolder || !asideFolder || !files.CreateFolders(*stagingFolder))
        return false;
    const fs::path& staging = *stagingFolder;
    const fs::path& aside = *asideFolder;

    std::vector<std::string> staged;
    BackupRecord record;
    std::string content;
    for (int i = 0; i < fileCount; ++i) {
        if (ReadArchiveEntry(in, record, &content) != ArchiveError::None ||
            !files.WriteFileAtomic(staging / fs::path(record.FileName), content)) {
            files.DeleteTree(staging);
            return false;
        }
        if (std::find(staged.begin(), staged.end(), record.FileName) == staged.end())
            staged.push_back(record.FileName);
    }

    std::vector<std::string> old;
    for (const FolderEntry& entry : files.ListFolder(bookFolder)) {
        if (!entry.isFolder && (EndsWithNoCase(entry.name, ".oza") || EndsWithNoCase(entry.name, ".txt")))
            old.push_back(entry.name);
    }

    // The old files go aside first so that a failed move-in can put them
    // back; they reach the wastebasket only once the new ones are in place.
    auto putBack = [&] {
        const std::vector<std::string> kept = FileNamesIn(files, aside);
        if (!kept.empty())
            files.MoveInto(PathsIn(aside, kept), bookFolder);
        files.RemoveFolderIfEmpty(aside);
    };
    if (!old.empty()) {
        if (!files.CreateFolders(aside) || !files.MoveInto(PathsIn(bookFolder, old), aside)) {
            putBack();
            files.DeleteTree(staging);
            return false;
        }
    }
    if (!files.MoveInto(PathsIn(staging, staged), bookFolder)) {
        for (const std::string& name : staged) {
            if (!files.FileExists(staging / fs::path(name)))
                files.DeleteFile(bookFolder / fs::path(name));
        }
        putBack();
        files.DeleteTree(staging);
        return false;
    }

    for (const std::string& name : FileNamesIn(files, aside)) {
        const fs::path path = aside / fs::path(name);
        if (!trash || !trash->MoveToTrash(path))
            files.DeleteFile(path);
    }
    files.DeleteTree(aside);
    files.DeleteTree(staging);
    return true;
}

int Ask(Prompts* prompts, const std::string& text, MsgType type, int defaultButton)
{
    if (!prompts)
        return Mr::No;
    return prompts->MessageDialog(text, type, Btn::YesNo, defaultButton, kRestoreHelp);
}

void Tell(Prompts* prompts, const std::string& text, MsgType type)
{
    if (prompts)
        prompts->MessageDialog(text, type, Btn::OK, 0, 0);
}

} // namespace

bool ValidateArchive(std::istream& in, Prompts* prompts)
{
    if (CheckArchive(in) == ArchiveError::None)
        return true;
    Tell(prompts, kDamagedArchiveMessage, MsgType::Error);
    return false;
}

int RestoreArchive(RestoreHost& host, std::istream& archive, bool silent,
                   const BookServices& services)
{
    FileOps& files = *services.files;
    Prompts* prompts = services.prompts;

    // The archive is read twice, to check it and to unpack it; one copy in
    // memory makes sure both passes see the same bytes.
    std::istringstream in(std::string(std::istreambuf_iterator<char>(archive), {}));
    if (!ValidateArchive(in, prompts))
        return kRestoreDone;
    in.clear();
    in.seekg(0);
    const BackupHeader header = ReadArchiveHeader(in, 0);
    if (header.BookName.empty())
        return kRestoreNothingChanged;
    const std::string& name = header.BookName;

    // The registered book stays registered until the new files are in place.
    const int position = host.FindBookIndex(name);
    if (position >= 0) {
        const std::string question = "現在登録されている家計簿「" + name + "」の内容を" + "\r" +
                                     "このバックアップファイルで置き換えてもよろしいですか？" +
                                     "\r" + "(現在「" + name +
                                     "」に記入されているデータは全て削除されます)";
        if (Ask(prompts, question, MsgType::Warning, 2) != Mr::Yes)
            return kRestoreNothingChanged;
    } else if (!silent) {
        if (Ask(prompts,
                "この名前で登録されている家計簿は存在しませんので、\r"
                "新しい家計簿として読み込みます。よろしいですか？",
                MsgType::Confirmation, 1) != Mr::Yes)
            return kRestoreNothingChanged;
    }

    const fs::path dataPath = host.DataPath();
    const fs::path bookFolder = dataPath / fs::path(name);
    bool madeFolder = false;
    if (!files.FolderExists(bookFolder)) {
        if (!files.CreateFolders(bookFolder)) {
            Tell(prompts, "家計簿フォルダを作成できません。" + bookFolder.string(), MsgType::Error);
            return kRestoreNothingChanged;
        }
        madeFolder = true;
    }

    if (!ReplaceBookFiles(files, services.trash, in, header.FileCount, dataPath, name, bookFolder)) {
        if (madeFolder)
            files.RemoveFolderIfEmpty(bookFolder);
        Tell(prompts,
             "家計簿「" + name + "」のバックアップデータの復元に失敗しました。\r" +
                 "元のデータは変更されていません。",
             MsgType::Error);
        return kRestoreNothingChanged;
    }

    // A book that was registered is registered again even in silent mode, so
    // that the registry never keeps an object for files that are gone.
    if (position >= 0) {
        host.DropBook(position);
        host.RegisterRestoredBook(name, position);
    } else if (!silent) {
        host.RegisterRestoredBook(name, -1);
    }
    if (!silent)
        Tell(prompts, "家計簿「" + name + "」のバックアップデータの復元に成功しました",
             MsgType::Information);
    return kRestoreDone;
}

} // namespace orza
