#pragma once
// The special folders of the desktop. On Linux they come from the XDG base
// directory and user-dirs conventions; folders that other systems keep for
// all users are the user's own here.
//
// Every path is returned without a trailing separator; an empty text means
// the folder is unknown (no home folder, for example).

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace orza {

enum class FolderKind {
    Temp,            // $TMPDIR or /tmp
    UserAppData,     // $XDG_DATA_HOME or ~/.local/share
    UserLocalAppData,
    CommonAppData,   // all users: the user's own data folder
    Config,          // $XDG_CONFIG_HOME or ~/.config
    Documents,       // XDG documents folder or ~/Documents
    CommonDocuments, // all users: the user's own documents folder
    Desktop,         // XDG desktop folder or ~/Desktop
    Autostart,       // Config + "/autostart"
    Applications,    // UserAppData + "/applications", the applications menu
    ProgramFolder,   // the folder of the running program
};

class FixedFolders {
public:
    virtual ~FixedFolders() = default;
    virtual std::string SpecialFolder(FolderKind kind) const = 0;
};

// The folders of the current user as the XDG conventions place them.
class XdgFixedFolders final : public FixedFolders {
public:
    using GetEnv = std::function<std::optional<std::string>(const std::string& name)>;

    // The process's environment and program file.
    XdgFixedFolders();
    // A given environment and program file, for tests. The user-dirs file is
    // still read from the configuration folder that environment names.
    XdgFixedFolders(const GetEnv& getEnv, const std::string& programFile);

    std::string SpecialFolder(FolderKind kind) const override;

private:
    void Resolve(const GetEnv& getEnv, const std::string& programFile);

    std::map<FolderKind, std::string> m_folders;
};

} // namespace orza
