#pragma once
// The per-user settings key ("Software\Verdanso\kakeibo" where the program
// came from): sections such as "setup", "backup" and "size", each holding
// named values. Section and value names are compared without regard to ASCII
// case. Values are text underneath; integers are decimal, Booleans "1" and "0".
//
// Every write reaches storage at once, so that the tray program sees what the
// main program wrote, and a failed write says so.

#include "platform/IniDocument.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orza {

class FileOps;

class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual std::optional<std::string> ReadValue(std::string_view section,
                                                 std::string_view name) const = 0;
    // False when the value could not be stored.
    virtual bool WriteValue(std::string_view section, std::string_view name,
                            std::string_view value) = 0;
    // True when the value was there and is gone now.
    virtual bool DeleteValue(std::string_view section, std::string_view name) = 0;
    virtual bool SectionExists(std::string_view section) const = 0;

    bool ValueExists(std::string_view section, std::string_view name) const
    {
        return ReadValue(section, name).has_value();
    }

    // Reads fall back to the default when the value is missing or is not of
    // the asked type.
    std::string ReadString(std::string_view section, std::string_view name,
                           std::string_view defaultValue) const;
    int ReadInteger(std::string_view section, std::string_view name, int defaultValue) const;
    bool ReadBool(std::string_view section, std::string_view name, bool defaultValue) const;

    bool WriteString(std::string_view section, std::string_view name, std::string_view value)
    {
        return WriteValue(section, name, value);
    }
    bool WriteInteger(std::string_view section, std::string_view name, int value);
    bool WriteBool(std::string_view section, std::string_view name, bool value);
};

// The settings as an INI file (UTF-8), normally
// "$XDG_CONFIG_HOME/Orza家計簿/kakeibo.ini". The file is read again for every
// access, so two processes see each other's changes and each write keeps the
// other's values. It is replaced atomically; a file that exists but cannot be
// read is never overwritten.
class IniSettingsStore final : public SettingsStore {
public:
    IniSettingsStore(FileOps& files, std::filesystem::path file);

    std::optional<std::string> ReadValue(std::string_view section,
                                          std::string_view name) const override;
    bool WriteValue(std::string_view section, std::string_view name,
                    std::string_view value) override;
    bool DeleteValue(std::string_view section, std::string_view name) override;
    bool SectionExists(std::string_view section) const override;

    const std::filesystem::path& file() const { return m_file; }
    // Why the last write failed; empty after a good one.
    const std::string& lastError() const { return m_lastError; }

private:
    // The file as it is now; nullopt when it exists but cannot be read.
    std::optional<IniDocument> Load() const;
    bool Store(const IniDocument& doc);

    FileOps& m_files;
    std::filesystem::path m_file;
    std::string m_lastError;
};

} // namespace orza
