#pragma once
// Everything the model asks the user goes through Prompts: the message dialog
// with the Japanese captions, the input box, file and folder choosers and the
// beep. Windows get the Qt implementation; tests a scripted fake.
//
// Texts are UTF-8. A "\r" in a message text is a line break.

#include <optional>
#include <string>
#include <vector>

namespace orza {

enum class MsgType { Warning = 0, Error = 1, Information = 2, Confirmation = 3, Custom = 4 };

// Button set of a message dialog, combined by addition.
namespace Btn {
constexpr int Yes = 1;
constexpr int No = 2;
constexpr int OK = 4;
constexpr int Cancel = 8;
constexpr int Abort = 16;
constexpr int Retry = 32;
constexpr int Ignore = 64;
constexpr int All = 128;
constexpr int NoToAll = 256;
constexpr int YesToAll = 512;
constexpr int Help = 1024;
constexpr int YesNo = Yes + No;
constexpr int YesNoCancel = Yes + No + Cancel;
constexpr int OKCancel = OK + Cancel;
} // namespace Btn

// Modal results as the dialogs return them.
namespace Mr {
constexpr int None = 0;
constexpr int OK = 1;
constexpr int Cancel = 2;
constexpr int Abort = 3;
constexpr int Retry = 4;
constexpr int Ignore = 5;
constexpr int Yes = 6;
constexpr int No = 7;
constexpr int All = 8;
constexpr int NoToAll = 9;
constexpr int YesToAll = 10;
} // namespace Mr

struct FileFilter {
    std::string description; // "OFXファイル"
    std::string patterns;    // "*.ofx;*.OFX"
};

class Prompts {
public:
    virtual ~Prompts() = default;

    // The message dialog with Japanese window and button captions.
    // defaultButton counts from 1 in the dialog's button order; 0 or a number
    // past the last button means the first. Returns a modal result (Mr).
    virtual int MessageDialog(const std::string& text, MsgType type, int buttons,
                              int defaultButton, int helpContext) = 0;

    // The platform's own message box, with its own captions.
    virtual int PlatformMessage(const std::string& text, MsgType type, int buttons) = 0;

    // One line of text; nullopt when cancelled.
    virtual std::optional<std::string> InputText(const std::string& caption,
                                                 const std::string& label,
                                                 const std::string& initial,
                                                 bool masked) = 0;

    virtual std::optional<std::string> OpenFileName(const std::string& title,
                                                    const std::string& folder,
                                                    const std::vector<FileFilter>& filters) = 0;
    virtual std::optional<std::string> SaveFileName(const std::string& title,
                                                    const std::string& suggested,
                                                    const std::vector<FileFilter>& filters) = 0;

    // The folder chooser; the result has no trailing separator.
    virtual std::optional<std::string> ChooseFolder(const std::string& title,
                                                    const std::string& start) = 0;

    virtual void Beep() = 0;

    int Message(const std::string& text, MsgType type, int buttons)
    {
        return MessageDialog(text, type, buttons, 0, 0);
    }
};

} // namespace orza
