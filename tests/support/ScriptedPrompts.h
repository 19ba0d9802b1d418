#pragma once
// A Prompts for tests: records every question and answers from a script.
// When the script runs dry a dialog answers with its first button, an input
// box and the choosers with "cancelled".

#include "platform/Prompts.h"

#include <deque>
#include <string>
#include <vector>

namespace orza {

class ScriptedPrompts final : public Prompts {
public:
    struct Asked {
        std::string kind; // "dialog", "platform", "input", "open", "save", "folder", "beep"
        std::string text;
        MsgType type = MsgType::Information;
        int buttons = 0;
        int defaultButton = 0;
        int helpContext = 0;
    };

    // Queue answers: a modal result for the next dialog, a text (or nullopt)
    // for the next input box or chooser.
    void AnswerDialog(int modalResult) { m_dialogAnswers.push_back(modalResult); }
    void AnswerText(std::optional<std::string> text) { m_textAnswers.push_back(std::move(text)); }

    const std::vector<Asked>& asked() const { return m_asked; }
    std::vector<std::string> texts() const;
    int beeps() const;
    void clear() { m_asked.clear(); }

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
    void Beep() override;

    // The modal result of the first button of a set, in dialog order.
    static int FirstButtonResult(int buttons);

private:
    int NextDialogAnswer(int buttons);
    std::optional<std::string> NextText();

    std::vector<Asked> m_asked;
    std::deque<int> m_dialogAnswers;
    std::deque<std::optional<std::string>> m_textAnswers;
};

} // namespace orza
