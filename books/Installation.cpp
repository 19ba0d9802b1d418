/*
 * Installs the programs for the current user and removes them again, doing every file step through
 * FileOps and keeping the removal record in the SettingsStore. MakeInstallLocations turns the
 * fixed folders into the target folders. RunInstallation copies the distribution, writes the menu
 * entry, the icon and an optional desktop shortcut, and at the end lists every file it made in a
 * manifest. RunRemoval reads that manifest back and deletes only listed files whose parent folder
 * is one installation writes to, then removes empty folders and the record.
 */
#include "books/Installation.h"

#include "core/OrzaXml.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "platform/FixedFolders.h"
#include "platform/FolderPaths.h"
#include "platform/SettingsStore.h"
#include "reminder/ReminderProgram.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace orza {

namespace {

namespace fs = std::filesystem;

std::string WithoutSeparator(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// An empty folder gives an empty path rather than "/name", so a special folder that is not known
// leaves that location empty, and later steps test for that.
std::string Join(const std::string& folder, const std::string& name)
{
    return folder.empty() ? std::string() : WithoutSeparator(folder) + "/" + name;
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The names treated as programs are copied in the first group and marked executable.
constexpr const char* kProgramFiles[] = {kMainProgramFile, kReminderProgramFile, "orza-cli"};

bool IsProgram(const std::string& name)
{
    return std::find(std::begin(kProgramFiles), std::end(kProgramFiles), name) !=
           std::end(kProgramFiles);
}

// Adds the execute bits without clearing others; a failure is ignored through the error code.
void MakeExecutable(const std::string& path)
{
    std::error_code ec;
    fs::permissions(path,
                    fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::add, ec);
}

// When no icon file was copied, the entry names the theme icon kIconName instead of a file path.
std::string MenuEntry(const std::string& programPath, const std::string& installFolder,
                      const std::string& iconPath)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Orza家計簿\n"
           "Comment=家計簿\n"
           "Exec=" + DesktopExecArgument(programPath) + "\n"
           "Path=" + installFolder + "\n"
           "Icon=" + (iconPath.empty() ? std::string(kIconName) : iconPath) + "\n"
           "Terminal=false\n"
           "Categories=Office;Finance;\n";
}

// The folders removal may delete files in: those installation writes to.
std::vector<std::string> RemovableRoots(const InstallLocations& where,
                                        const std::string& installFolder)
{
    std::vector<std::string> roots{installFolder, where.applications, where.icons, where.desktop};
    // Empty roots are dropped because a bare file name has an empty parent path and would match
    // them.
    std::erase_if(roots, [](const std::string& root) { return root.empty(); });
    return roots;
}

// Only files whose parent folder is exactly a root pass; a file in a subfolder of a root is
// refused. Both sides are normalized first, e.g. "/opt/x/./a.txt" has the parent "/opt/x".
bool DirectlyInside(const std::string& path, const std::vector<std::string>& roots)
{
    const fs::path file = fs::path(path).lexically_normal();
    for (const std::string& root : roots) {
        if (file.parent_path() == fs::path(WithoutSeparator(root)).lexically_normal())
            return true;
    }
    return false;
}

} // namespace

InstallLocations MakeInstallLocations(const FixedFolders& folders)
{
    const FixedFolderPaths paths = MakeFolderPaths(folders);
    InstallLocations where;
    where.programFiles = WithoutSeparator(paths.programFilesFolder);
    where.applications = WithoutSeparator(folders.SpecialFolder(FolderKind::Applications));
    where.icons = Join(folders.SpecialFolder(FolderKind::UserAppData), "icons/hicolor/256x256/apps");
    where.desktop = WithoutSeparator(folders.SpecialFolder(FolderKind::Desktop));
    where.autostart = WithoutSeparator(folders.SpecialFolder(FolderKind::Autostart));
    where.sampleBookFolder = paths.sampleBookFolder;
    where.installStampFile = paths.installStampFile;
    return where;
}

std::vector<std::string> InstallFolderCandidates(const SettingsStore* settings,
                                                 const InstallLocations& where)
{
    std::vector<std::string> candidates;
    // Trailing separators are removed before the repeat check, so "/opt/OrzaMoney/" and
    // "/opt/OrzaMoney" count once; empty values are skipped.
    auto add = [&candidates](std::string folder) {
        folder = WithoutSeparator(std::move(folder));
        if (!folder.empty() && std::find(candidates.begin(), candidates.end(), folder) ==
                                   candidates.end())
            candidates.push_back(std::move(folder));
    };
    if (settings) {
        add(settings->ReadString(kUninstallSection, "InstallFolder", ""));
        add(settings->ReadString("setup", "path", ""));
    }
    add(Join(where.programFiles, kInstallFolderName));
    return candidates;
}

bool EarlierInstallationFound(const SettingsStore* settings)
{
    // A non-empty value under either key counts; a null store means none was found.
    return settings && (!settings->ReadString(kUninstallSection, "InstallFolder", "").empty() ||
                        !settings->ReadString("setup", "path", "").empty());
}

std::vector<std::string> DistributionFiles(const FileOps& files, const std::string& sourceFolder)
{
    std::vector<std::string> names;
    for (const FolderEntry& entry : files.ListFolder(WithoutSeparator(sourceFolder))) {
        // Only the top level is listed. The manifest is excluded by name because it also ends in
        // ".txt" and would otherwise be copied.
        if (entry.isFolder || entry.name == kInstallManifest)
            continue;
        if (IsProgram(entry.name) || entry.name == kIconFile || EndsWith(entry.name, ".txt"))
            names.push_back(entry.name);
    }
    return names;
}

InstallOutcome RunInstallation(FileOps& files, SettingsStore* settings, const Clock& clock,
                               const InstallLocations& where, const InstallRequest& request,
                               const InstallStatus& status)
{
    // The status callback may be empty; the texts are then dropped.
    auto say = [&status](const std::string& text) {
        if (status)
            status(text);
    };
    InstallOutcome outcome;

    // The stamp makes the next normal start put the sample book back.
    if (!where.sampleBookFolder.empty()) {
        // An existing sample folder is deleted and made again empty; a failure here comes before
        // anything else has been changed.
        if (files.FolderExists(where.sampleBookFolder) &&
            !files.DeleteTree(where.sampleBookFolder)) {
            outcome.failure = InstallFailure::Files;
            return outcome;
        }
        if (!files.CreateFolders(where.sampleBookFolder)) {
            outcome.failure = InstallFailure::SampleFolder;
            return outcome;
        }
        // The stamp holds the current time as an XML number followed by CRLF.
        files.WriteFileAtomic(where.installStampFile, FormatXmlNumber(clock.Now()) + "\r\n");
    }

    const std::string folder = WithoutSeparator(request.installFolder);
    if (folder.empty() || !files.CreateFolders(folder)) {
        outcome.failure = InstallFailure::ProgramFolder;
        return outcome;
    }

    const std::string source = WithoutSeparator(request.sourceFolder);
    // When the distribution already is the install folder, copying is skipped, but the files are
    // still made executable and listed as created, so removal deletes them too.
    const bool sameFolder = fs::path(source).lexically_normal() == fs::path(folder).lexically_normal();
    const std::vector<std::string> names = DistributionFiles(files, source);
    // Copies in three groups: programs, then text files, then the icon. Each group's status text
    // is sent even when no file belongs to it.
    const std::pair<const char*, std::function<bool(const std::string&)>> groups[] = {
        {"*.exeファイルをコピーしています...", [](const std::string& n) { return IsProgram(n); }},
        {"*.txtファイルをコピーしています...", [](const std::string& n) { return EndsWith(n, ".txt"); }},
        {"ヘルプファイルをコピーしています...", [](const std::string& n) { return n == kIconFile; }},
    };
    for (const auto& [text, belongs] : groups) {
        say(text);
        for (const std::string& name : names) {
            if (!belongs(name))
                continue;
            if (!sameFolder && !files.CopyInto({source + "/" + name}, folder)) {
                outcome.failure = InstallFailure::Files;
                return outcome;
            }
            if (IsProgram(name))
                MakeExecutable(folder + "/" + name);
            outcome.created.push_back(folder + "/" + name);
        }
    }

    const std::string program = folder + "/" + kMainProgramFile;
    if (settings) {
        // The three values are written in order through &&, so the first failed write stops the
        // rest and the installation ends with Files, before any menu entry or manifest is written.
        const bool recorded =
            settings->WriteString(kUninstallSection, "DisplayName", kUninstallDisplayName) &&
            settings->WriteString(kUninstallSection, "UninstallString",
                                  DesktopExecArgument(program) + " -uninstall") &&
            settings->WriteString(kUninstallSection, "InstallFolder", folder);
        if (!recorded) {
            outcome.failure = InstallFailure::Files;
            return outcome;
        }
    }

    say("プログラムグループにショートカットを作成しています...");
    std::string icon;
    // The icon is copied from the install folder and only when the distribution had it. Any failed
    // step leaves icon empty, and the menu entry then names the theme icon.
    if (std::find(names.begin(), names.end(), kIconFile) != names.end() && !where.icons.empty() &&
        files.CreateFolders(where.icons) && files.CopyInto({folder + "/" + kIconFile}, where.icons)) {
        icon = where.icons + "/" + kIconFile;
        outcome.created.push_back(icon);
    }
    const std::string entry = MenuEntry(program, folder, icon);
    // The menu entry is written only when the main program exists in the install folder; otherwise
    // shortcutFailed is set, but the installation goes on.
    if (files.FileExists(program) && !where.applications.empty() &&
        files.CreateFolders(where.applications) &&
        files.WriteFileAtomic(where.applications + "/" + kMenuEntryFile, entry)) {
        outcome.created.push_back(where.applications + "/" + kMenuEntryFile);
    } else {
        outcome.shortcutFailed = true;
    }

    if (request.desktopShortcut) {
        say("デスクトップにショートカットを作成しています...");
        // Join gives an empty path when no desktop folder is known, and that counts as a shortcut
        // failure.
        const std::string shortcut = Join(where.desktop, kMenuEntryFile);
        if (!shortcut.empty() && files.CreateFolders(where.desktop) &&
            files.WriteFileAtomic(shortcut, entry)) {
            // Desktops start only launchers marked executable.
            MakeExecutable(shortcut);
            outcome.created.push_back(shortcut);
        } else {
            outcome.shortcutFailed = true;
        }
    }

    say("不要になったファイルを削除しています...");
    // One created path per line, written last so that it names only files that were made. Without
    // it, removal deletes no listed file.
    std::string manifest;
    for (const std::string& path : outcome.created)
        manifest += path + "\n";
    if (!files.WriteFileAtomic(folder + "/" + kInstallManifest, manifest)) {
        outcome.failure = InstallFailure::Files;
        return outcome;
    }
    say("インストール完了！");
    return outcome;
}

UninstallOutcome RunRemoval(FileOps& files, SettingsStore* settings, const InstallLocations& where,
                            const std::string& programFolder)
{
    UninstallOutcome outcome;
    std::string recorded;
    if (settings) {
        recorded = WithoutSeparator(settings->ReadString(kUninstallSection, "InstallFolder", ""));
        outcome.recordFound = !recorded.empty();
    }
    // The running program's own installation first; the recorded one when
    // the program runs from somewhere else.
    std::string folder = WithoutSeparator(programFolder);
    // The program folder is used when it holds a manifest. Otherwise the recorded folder is used
    // when there is one, e.g. when the program runs from the unpacked distribution.
    if (folder.empty() || !files.FileExists(folder + "/" + kInstallManifest))
        folder = recorded.empty() ? folder : recorded;
    if (folder.empty())
        return outcome;

    const std::string manifestPath = folder + "/" + kInstallManifest;
    const std::optional<std::string> manifest = files.ReadAll(manifestPath);
    const std::vector<std::string> roots = RemovableRoots(where, folder);
    if (manifest) {
        for (const std::string& line : TXMLProject::SplitLines(*manifest)) {
            if (line.empty())
                continue;
            // Lines that contain "/../" are refused even though normalizing would resolve them,
            // and so are lines not directly inside a root; refused lines are only counted.
            if (!DirectlyInside(line, roots) || line.find("/../") != std::string::npos) {
                ++outcome.refused;
                continue;
            }
            // A listed file that is already gone counts as neither removed nor refused.
            if (files.FileExists(line) && files.DeleteFile(line))
                ++outcome.removed;
        }
        files.DeleteFile(manifestPath);
    }
    // The install folder itself goes only when nothing else is left in it.
    files.RemoveFolderIfEmpty(folder);
    // The icon theme folders down to "icons" may have been made for our icon.
    if (!where.icons.empty()) {
        fs::path iconFolder = fs::path(where.icons);
        // At most four levels, apps, 256x256, hicolor and icons, matching the four names
        // MakeInstallLocations appends; the walk stops at the first folder that stays.
        for (int level = 0; level < 4 && iconFolder.has_parent_path(); ++level) {
            if (!files.RemoveFolderIfEmpty(iconFolder))
                break;
            iconFolder = iconFolder.parent_path();
        }
    }

    if (settings) {
        // The record is cleared whatever the manifest allowed to be removed.
        for (const char* name : {"DisplayName", "UninstallString", "InstallFolder"})
            settings->DeleteValue(kUninstallSection, name);
    }
    return outcome;
}

} // namespace orza
