#pragma once

#include "platform/IniDocument.h"
#include "platform/SettingsStore.h"

#include <optional>
#include <string>
#include <string_view>

namespace orza {

// Settings kept in memory, for tests and for runs that must not touch the
// user's settings.
class MemorySettingsStore final : public SettingsStore {
public:
    std::optional<std::string> ReadValue(std::string_view section,
                                          std::string_view name) const override
    {
        return m_doc.Get(section, name);
    }
    bool WriteValue(std::string_view section, std::string_view name,
                    std::string_view value) override
    {
        return !m_failWrites && m_doc.Set(section, name, value);
    }
    bool DeleteValue(std::string_view section, std::string_view name) override
    {
        return !m_failWrites && m_doc.Erase(section, name);
    }
    bool SectionExists(std::string_view section) const override
    {
        return m_doc.HasSection(section);
    }

    // Every write and delete fails from now on, like a settings file on a
    // full disk.
    void FailWrites(bool fail) { m_failWrites = fail; }
    std::string Text() const { return m_doc.Serialize(); }

private:
    IniDocument m_doc;
    bool m_failWrites = false;
};

} // namespace orza
