#pragma once
// The questions of the model for a program without windows: every message
// goes to stderr and every dialog takes its default button; input boxes and
// choosers answer "cancelled".

#include "platform/Prompts.h"

namespace orza {

class CliPrompts final : public Prompts {
public:
    int MessageDialog(const std::string& text, MsgType type, int buttons, int defaultButton,
                      int helpContext) override;
    int PlatformMessage(const std::string& text, MsgType type, int buttons) override;
    std::optional<std::string> InputText(const std::string& caption, const std::string& label,
                                         const std::string& initial, bool masked) override;
    std::optional<std::string> OpenFileName(const std::string& title, const std::string& folder,
                                            const std::vector<FileFilter>& filters) override;
    std::optional<std::string> SaveFileName(const std::string& title,
                                            const std::string& suggested,
                                            const std::vector<FileFilter>& filters) override;
    std::optional<std::string> ChooseFolder(const std::string& title,
                                            const std::string& start) override;
    void Beep() override {}

    // How many messages were shown since the start.
    int MessageCount() const { return m_messages; }

    // The modal result of the default button of a set: defaultButton counts
    // from 1 in dialog order, anything out of range meaning the first.
    static int DefaultResult(int buttons, int defaultButton);

private:
    void Show(const std::string& text, MsgType type);

    int m_messages = 0;
};

} // namespace orza
