/*
 * Turns typed reads and writes into text values and leaves storage to ReadValue and WriteValue.
 * Integers are decimal and Booleans are written as "1" or "0". IniSettingsStore implements storage
 * by loading the whole file on every call. A write changes that document and replaces the file
 * atomically, and the reason for a failure goes into m_lastError. Because nothing is cached
 * between calls, a change made by another process is seen at the next access.
 */
#include "platform/SettingsStore.h"

#include "platform/FileOps.h"

#include <charconv>
#include <limits>

namespace orza {

namespace {

// Strips only spaces and tabs.
std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// from_chars rejects a leading '+', so it is removed first. "+12" gives 12, while "12x", an empty
// text or a value beyond long long gives nullopt.
std::optional<long long> ParseInteger(std::string_view text)
{
    text = TrimBlanks(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    long long value = 0;
    auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || err != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

std::string SettingsStore::ReadString(std::string_view section, std::string_view name,
                                      std::string_view defaultValue) const
{
    auto value = ReadValue(section, name);
    return value ? *value : std::string(defaultValue);
}

int SettingsStore::ReadInteger(std::string_view section, std::string_view name,
                               int defaultValue) const
{
    auto value = ReadValue(section, name);
    if (!value)
        return defaultValue;
    auto number = ParseInteger(*value);
    // A number outside the int range, such as "3000000000", counts as not an integer, and the
    // default is returned.
    if (!number || *number < std::numeric_limits<int>::min() ||
        *number > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(*number);
}

bool SettingsStore::ReadBool(std::string_view section, std::string_view name,
                             bool defaultValue) const
{
    auto value = ReadValue(section, name);
    if (!value)
        return defaultValue;
    std::string_view text = TrimBlanks(*value);
    // The words match without regard to case. After them, any integer is tried: "2" reads as true,
    // "0" as false, and other text gives the default.
    for (const char* yes : {"true", "yes", "on"}) {
        if (EqualsIgnoringCase(text, yes))
            return true;
    }
    for (const char* no : {"false", "no", "off"}) {
        if (EqualsIgnoringCase(text, no))
            return false;
    }
    auto number = ParseInteger(text);
    return number ? *number != 0 : defaultValue;
}

bool SettingsStore::WriteInteger(std::string_view section, std::string_view name, int value)
{
    return WriteValue(section, name, std::to_string(value));
}

bool SettingsStore::WriteBool(std::string_view section, std::string_view name, bool value)
{
    // Writing "1" and "0" lets ReadInteger read the same value.
    return WriteValue(section, name, value ? "1" : "0");
}

// --- IniSettingsStore ---

IniSettingsStore::IniSettingsStore(FileOps& files, std::filesystem::path file)
    : m_files(files), m_file(std::move(file))
{
}

std::optional<IniDocument> IniSettingsStore::Load() const
{
    std::string bytes;
    // A file that reads is parsed. Otherwise, when nothing exists at the path, the result is an
    // empty document, so the first write creates the file. An existing file that cannot be read,
    // or a folder at the path, gives nullopt.
    if (m_files.ReadFile(m_file, bytes))
        return IniDocument::Parse(bytes);
    if (!m_files.FileExists(m_file) && !m_files.FolderExists(m_file))
        return IniDocument{};
    return std::nullopt;
}

bool IniSettingsStore::Store(const IniDocument& doc)
{
    // The parent folders are created first, so a write works even where the settings folder does
    // not yet exist.
    if (auto made = m_files.CreateFolders(m_file.parent_path()); !made) {
        m_lastError = made.error;
        return false;
    }
    auto written = m_files.WriteFileAtomic(m_file, doc.Serialize());
    m_lastError = written.error;
    return written.ok();
}

std::optional<std::string> IniSettingsStore::ReadValue(std::string_view section,
                                                       std::string_view name) const
{
    auto doc = Load();
    return doc ? doc->Get(section, name) : std::nullopt;
}

bool IniSettingsStore::SectionExists(std::string_view section) const
{
    auto doc = Load();
    return doc && doc->HasSection(section);
}

bool IniSettingsStore::WriteValue(std::string_view section, std::string_view name,
                                  std::string_view value)
{
    // Read, change, write: values other processes stored since the last access are kept. A nullopt
    // from Load refuses the write, so an unreadable file is never replaced.
    auto doc = Load();
    if (!doc) {
        m_lastError = "cannot read " + m_file.string();
        return false;
    }
    if (!doc->Set(section, name, value)) {
        m_lastError = "not a storable name: [" + std::string(section) + "] " + std::string(name);
        return false;
    }
    return Store(*doc);
}

bool IniSettingsStore::DeleteValue(std::string_view section, std::string_view name)
{
    auto doc = Load();
    if (!doc) {
        m_lastError = "cannot read " + m_file.string();
        return false;
    }
    // A value that was not there makes the call return false without writing the file and without
    // touching m_lastError.
    if (!doc->Erase(section, name))
        return false;
    return Store(*doc);
}

} // namespace orza
