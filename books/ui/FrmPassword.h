#pragma once
// The password dialog: asking for a book's password when it is opened, and
// setting or clearing it from the main window.

#include <QDialog>

#include <functional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace orza {

class Help;
class Prompts;
class TORZA_Book;

class TfrmPassword final : public QDialog {
    Q_OBJECT

public:
    enum class Mode { Entry, Setting };

    // hideCharacters: the book's HidePassword option; the box "パスワードを
    // 隠さない" starts as its inverse. prompts shows the mismatch message.
    TfrmPassword(QWidget* parent, Mode mode, bool hideCharacters, Prompts* prompts, Help* help);

    std::string Password() const;
    // The state of the box "パスワードを隠さない".
    bool ShowCharacters() const;

    QLineEdit* PasswordEdit() const { return m_password; }
    QLineEdit* ConfirmEdit() const { return m_confirm; }
    QCheckBox* ShowBox() const { return m_show; }

    void accept() override;

private:
    void UpdateEchoMode();

    Mode m_mode;
    Prompts* m_prompts;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_confirm = nullptr;
    QLabel* m_confirmLabel = nullptr;
    QCheckBox* m_show = nullptr;
};

// The main window's password command: asks whether to change the password,
// then sets or clears it in the book. The dialog is run through runDialog
// (tests answer it without showing anything); null runs it modally.
struct PasswordSetting {
    bool accepted = false;
    std::string password;
    bool showCharacters = false;
};
void RunPasswordCommand(QWidget* parent, TORZA_Book& book, Prompts& prompts, Help* help,
                        const std::function<PasswordSetting(bool hideCharacters)>& runDialog = {});

} // namespace orza
