/*
 * Plays the user in tests. Every call is appended to the asked list with its kind and text.
 * Dialogs take answers from a queue of modal results and texts from a queue of optional strings,
 * each in first-in, first-out order. When a queue is empty, dialogs fall back to their first
 * button and text requests to nullopt.
 */
#include "support/ScriptedPrompts.h"

namespace orza {

int ScriptedPrompts::FirstButtonResult(int buttons)
{
    // Button bits in dialog order and the result each one gives.
    static constexpr std::pair<int, int> order[] = {
        {Btn::Yes, Mr::Yes},       {Btn::No, Mr::No},         {Btn::OK, Mr::OK},
        {Btn::Cancel, Mr::Cancel}, {Btn::Abort, Mr::Abort},   {Btn::Retry, Mr::Retry},
        {Btn::Ignore, Mr::Ignore}, {Btn::All, Mr::All},       {Btn::NoToAll, Mr::NoToAll},
        {Btn::YesToAll, Mr::YesToAll},
    };
    for (const auto& [bit, result] : order) {
        if (buttons & bit)
            return result;
    }
    // With no known bit set, for example buttons 0, the fallback is Mr::OK.
    return Mr::OK;
}

int ScriptedPrompts::NextDialogAnswer(int buttons)
{
    if (m_dialogAnswers.empty())
        return FirstButtonResult(buttons);
    // A queued answer is returned even when it matches none of the buttons shown.
    int answer = m_dialogAnswers.front();
    m_dialogAnswers.pop_front();
    return answer;
}

std::optional<std::string> ScriptedPrompts::NextText()
{
    if (m_textAnswers.empty())
        return std::nullopt;
    // A queued nullopt comes back as nullopt, the same as an empty queue.
    auto answer = std::move(m_textAnswers.front());
    m_textAnswers.pop_front();
    return answer;
}

std::vector<std::string> ScriptedPrompts::texts() const
{
    std::vector<std::string> result;
    for (const auto& a : m_asked) {
        // Beeps are recorded with empty text and left out here; beeps() counts them instead.
        if (a.kind != "beep")
            result.push_back(a.text);
    }
    return result;
}

int ScriptedPrompts::beeps() const
{
    int n = 0;
    for (const auto& a : m_asked)
        n += a.kind == "beep" ? 1 : 0;
    return n;
}

int ScriptedPrompts::MessageDialog(const std::string& text, MsgType type, int buttons,
                                   int defaultButton, int helpContext)
{
    m_asked.push_back({"dialog", text, type, buttons, defaultButton, helpContext});
    return NextDialogAnswer(buttons);
}

int ScriptedPrompts::PlatformMessage(const std::string& text, MsgType type, int buttons)
{
    m_asked.push_back({"platform", text, type, buttons, 0, 0});
    return NextDialogAnswer(buttons);
}

std::optional<std::string> ScriptedPrompts::InputText(const std::string& caption,
                                                      const std::string& label,
                                                      const std::string&, bool)
{
    // The initial text and the masked flag are not recorded.
    m_asked.push_back({"input", caption + "\n" + label});
    return NextText();
}

std::optional<std::string> ScriptedPrompts::OpenFileName(const std::string& title,
                                                         const std::string&,
                                                         const std::vector<FileFilter>&)
{
    m_asked.push_back({"open", title});
    return NextText();
}

std::optional<std::string> ScriptedPrompts::SaveFileName(const std::string& title,
                                                         const std::string&,
                                                         const std::vector<FileFilter>&)
{
    m_asked.push_back({"save", title});
    return NextText();
}

std::optional<std::string> ScriptedPrompts::ChooseFolder(const std::string& title,
                                                         const std::string&)
{
    m_asked.push_back({"folder", title});
    return NextText();
}

void ScriptedPrompts::Beep()
{
    // A beep consumes no scripted answer.
    m_asked.push_back({"beep", {}});
}

} // namespace orza
