/*
 * Answers the model's prompts without any window. Show counts each message, turns every CR or CRLF
 * into a single LF, and writes one "orza-cli: kind: text" line to stderr. MessageDialog and
 * PlatformMessage show their text and then return DefaultResult for the buttons offered. The input
 * and chooser methods ignore their arguments and return nullopt.
 */
#include "app/cli/CliPrompts.h"

#include <cstdio>
#include <utility>

namespace orza {

int CliPrompts::DefaultResult(int buttons, int defaultButton)
{
    // The buttons in dialog order. Each pairs a mask bit with the modal result it answers.
    static constexpr std::pair<int, int> order[] = {
        {Btn::Yes, Mr::Yes},       {Btn::No, Mr::No},         {Btn::OK, Mr::OK},
        {Btn::Cancel, Mr::Cancel}, {Btn::Abort, Mr::Abort},   {Btn::Retry, Mr::Retry},
        {Btn::Ignore, Mr::Ignore}, {Btn::All, Mr::All},       {Btn::NoToAll, Mr::NoToAll},
        {Btn::YesToAll, Mr::YesToAll},
    };
    // With no button bit set, the loop picks nothing and the answer is Mr::OK.
    int first = Mr::OK;
    int position = 0;
    // Only buttons present in the mask are counted. Example: for Yes|No|Cancel with defaultButton
    // 2, Yes is position 1 and No is position 2, so the answer is Mr::No. With defaultButton 5, no
    // position matches and the answer is the first one, Mr::Yes.
    for (const auto& [bit, result] : order) {
        if (!(buttons & bit))
            continue;
        ++position;
        if (position == 1)
            first = result;
        // Positions start at 1, so a defaultButton of 0 or less never matches and falls through to
        // the first button present.
        if (position == defaultButton)
            return result;
    }
    return first;
}

void CliPrompts::Show(const std::string& text, MsgType type)
{
    ++m_messages;
    const char* kind = type == MsgType::Error     ? "error"
                       : type == MsgType::Warning ? "warning"
                                                  : "message";
    // "\r" breaks lines in the model's messages.
    std::string shown;
    shown.reserve(text.size());
    // A CR followed by LF becomes one newline, not two. A lone CR also becomes a newline, and an
    // LF is copied unchanged.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            shown += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            shown += text[i];
        }
    }
    std::fprintf(stderr, "orza-cli: %s: %s\n", kind, shown.c_str());
}

int CliPrompts::MessageDialog(const std::string& text, MsgType type, int buttons,
                              int defaultButton, int)
{
    Show(text, type);
    return DefaultResult(buttons, defaultButton);
}

int CliPrompts::PlatformMessage(const std::string& text, MsgType type, int buttons)
{
    Show(text, type);
    // Passing 0 selects no numbered default, so the first button present in the mask answers.
    return DefaultResult(buttons, 0);
}

std::optional<std::string> CliPrompts::InputText(const std::string&, const std::string&,
                                                 const std::string&, bool)
{
    return std::nullopt;
}

std::optional<std::string> CliPrompts::OpenFileName(const std::string&, const std::string&,
                                                    const std::vector<FileFilter>&)
{
    return std::nullopt;
}

std::optional<std::string> CliPrompts::SaveFileName(const std::string&, const std::string&,
                                                    const std::vector<FileFilter>&)
{
    return std::nullopt;
}

std::optional<std::string> CliPrompts::ChooseFolder(const std::string&, const std::string&)
{
    return std::nullopt;
}

} // namespace orza
