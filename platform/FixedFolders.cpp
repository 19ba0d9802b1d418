/*
 * Works out the desktop's special folders once, at construction, and keeps them in a map that
 * SpecialFolder reads. Resolve takes every input through a GetEnv function. The default
 * constructor's GetEnv reads the process environment and falls back to the password file for an
 * unset HOME, and the program file comes from /proc/self/exe. Each folder is an absolute XDG
 * variable if one is set, else a user-dirs.dirs entry for the desktop and documents folders, else
 * a fixed name under the home folder. Without a usable home folder those fallbacks come out empty
 * rather than relative.
 */
#include "platform/FixedFolders.h"

#include <cstdlib>
#include <fstream>
#include <system_error>
#include <vector>

#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace orza {

namespace {

std::string WithoutTrailingSeparators(std::string path)
{
    // Keeps a lone "/" so the root stays a path: "/a/b//" becomes "/a/b", and "/" stays "/".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// XDG variables count only when they hold an absolute path.
std::string AbsoluteOrEmpty(const std::optional<std::string>& value)
{
    if (!value || value->empty() || value->front() != '/')
        return {};
    return WithoutTrailingSeparators(*value);
}

std::string Join(const std::string& folder, const std::string& name)
{
    // An empty folder gives an empty result, not "/name", so an unknown home never turns into a
    // path at the root.
    return folder.empty() ? std::string() : folder + "/" + name;
}

std::string HomeFromPasswordFile()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when it sets no limit, and a 16384-byte buffer is used then. A failed
    // lookup, ERANGE included, gives an empty home.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir)
        return found->pw_dir;
    return {};
}

// One entry of user-dirs.dirs: XDG_DOCUMENTS_DIR="$HOME/Documents". Only
// "$HOME/..." and absolute paths are allowed there.
std::optional<std::string> UserDir(const std::string& configFolder, const std::string& home,
                                   const std::string& key)
{
    if (configFolder.empty())
        return std::nullopt;
    std::ifstream in(configFolder + "/user-dirs.dirs");
    std::string line;
    std::optional<std::string> result;
    while (std::getline(in, line)) {
        std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#')
            continue;
        // The key must start the line (after blanks) and be followed directly by "=", so neither
        // "XDG_DOCUMENTS_DIR_OLD=" nor "KEY =" matches.
        if (line.compare(start, key.size(), key) != 0 || line.compare(start + key.size(), 1, "=") != 0)
            continue;
        std::string value = line.substr(start + key.size() + 1);
        std::size_t first = value.find('"');
        std::size_t last = value.rfind('"');
        if (first == std::string::npos || last == first)
            continue;
        std::string raw = value.substr(first + 1, last - first - 1);
        std::string path;
        // A backslash takes the next character literally; a backslash at the very end is kept.
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '\\' && i + 1 < raw.size())
                ++i;
            path += raw[i];
        }
        if (path.rfind("$HOME", 0) == 0) {
            if (home.empty())
                continue;
            // With home "/home/u", "$HOME/Docs" becomes "/home/u/Docs"; an entry that needs $HOME
            // is skipped when the home folder is unknown.
            path = home + path.substr(5);
        }
        if (path.empty() || path.front() != '/')
            continue;
        path = WithoutTrailingSeparators(path);
        // "$HOME/" alone means the folder is switched off; the home folder
        // stands in for it, as the desktop tools do.
        result = path; // the last entry of a key wins
    }
    return result;
}

std::string FolderOf(const std::string& file)
{
    std::size_t slash = file.rfind('/');
    if (slash == std::string::npos)
        return {};
    // "/usr/bin/orza" gives "/usr/bin", "/orza" gives "/", and a name without any slash gives an
    // empty text.
    return slash == 0 ? std::string("/") : file.substr(0, slash);
}

std::string RunningProgram()
{
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

} // namespace

XdgFixedFolders::XdgFixedFolders()
{
    // A variable that is set but empty is returned as is and later dropped by AbsoluteOrEmpty; the
    // password file is asked only when HOME is not set at all.
    GetEnv getEnv = [](const std::string& name) -> std::optional<std::string> {
        if (const char* value = std::getenv(name.c_str()))
            return std::string(value);
        if (name == "HOME") {
            std::string home = HomeFromPasswordFile();
            if (!home.empty())
                return home;
        }
        return std::nullopt;
    };
    Resolve(getEnv, RunningProgram());
}

XdgFixedFolders::XdgFixedFolders(const GetEnv& getEnv, const std::string& programFile)
{
    Resolve(getEnv, programFile);
}

void XdgFixedFolders::Resolve(const GetEnv& getEnv, const std::string& programFile)
{
    std::string home = AbsoluteOrEmpty(getEnv("HOME"));
    auto xdg = [&](const char* variable, const char* underHome) {
        std::string value = AbsoluteOrEmpty(getEnv(variable));
        return value.empty() ? Join(home, underHome) : value;
    };
    auto userDir = [&](const std::string& config, const char* key, const char* fallback) {
        std::string value = AbsoluteOrEmpty(getEnv(key));
        if (!value.empty())
            return value;
        // Order of precedence: an absolute variable in the environment, then the last matching
        // user-dirs.dirs line, then home plus the fallback name.
        if (auto listed = UserDir(config, home, key))
            return *listed;
        return Join(home, fallback);
    };

    std::string temp = AbsoluteOrEmpty(getEnv("TMPDIR"));
    std::string data = xdg("XDG_DATA_HOME", ".local/share");
    std::string config = xdg("XDG_CONFIG_HOME", ".config");
    std::string documents = userDir(config, "XDG_DOCUMENTS_DIR", "Documents");

    // Only the temporary folder has a fallback that does not depend on the home folder.
    m_folders[FolderKind::Temp] = temp.empty() ? "/tmp" : temp;
    m_folders[FolderKind::UserAppData] = data;
    m_folders[FolderKind::UserLocalAppData] = data;
    m_folders[FolderKind::CommonAppData] = data;
    m_folders[FolderKind::Config] = config;
    m_folders[FolderKind::Documents] = documents;
    m_folders[FolderKind::CommonDocuments] = documents;
    m_folders[FolderKind::Desktop] = userDir(config, "XDG_DESKTOP_DIR", "Desktop");
    m_folders[FolderKind::Autostart] = Join(config, "autostart");
    m_folders[FolderKind::Applications] = Join(data, "applications");
    m_folders[FolderKind::ProgramFolder] = FolderOf(programFile);
}

std::string XdgFixedFolders::SpecialFolder(FolderKind kind) const
{
    auto it = m_folders.find(kind);
    return it == m_folders.end() ? std::string() : it->second;
}

} // namespace orza
