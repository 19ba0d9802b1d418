/*
 * Builds the password dialog and the command that sets a book's password. TfrmPassword has two
 * fields; the confirmation field is shown only in Setting mode with hidden characters, and accept
 * refuses a mismatch there. RunPasswordCommand confirms the change, runs the dialog or the
 * caller's runDialog, then writes HidePassword and the encoded password into the book's options,
 * or clears the password when the encoding is empty.
 */
#include "books/ui/FrmPassword.h"

#include "base/PasswordEncoding.h"
#include "core/OrzaBook/OrzaBook.h"
#include "core/text/Sjis.h"
#include "platform/Help.h"
#include "platform/Prompts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orza {

namespace {

constexpr int kPasswordHelp = 96;

QLineEdit* PasswordField(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    // A password is typed as it is, never composed by an input method.
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    // The hints tell virtual keyboards and input methods not to show, predict or keep the text.
    edit->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData |
                              Qt::ImhNoPredictiveText | Qt::ImhPreferLatin);
    return edit;
}

} // namespace

TfrmPassword::TfrmPassword(QWidget* parent, Mode mode, bool hideCharacters, Prompts* prompts,
                           Help* help)
    : QDialog(parent), m_mode(mode), m_prompts(prompts)
{
    setObjectName(QStringLiteral("frmPassword"));
    setWindowTitle(mode == Mode::Entry ? QStringLiteral("パスワードの入力")
                                       : QStringLiteral("パスワードの設定(未入力で解除)"));

    auto* grid = new QGridLayout;
    m_password = PasswordField(this);
    m_password->setObjectName(QStringLiteral("edPassword"));
    m_confirm = PasswordField(this);
    m_confirm->setObjectName(QStringLiteral("edPasswordConfirm"));
    m_confirmLabel = new QLabel(QStringLiteral("パスワード（確認）："), this);
    grid->addWidget(new QLabel(QStringLiteral("パスワード："), this), 0, 0);
    grid->addWidget(m_password, 0, 1);
    grid->addWidget(m_confirmLabel, 1, 0);
    grid->addWidget(m_confirm, 1, 1);

    m_show = new QCheckBox(QStringLiteral("パスワードを隠さない"), this);
    m_show->setObjectName(QStringLiteral("chkShowPassword"));
    m_show->setChecked(!hideCharacters);
    connect(m_show, &QCheckBox::toggled, this, [this] { UpdateEchoMode(); });

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    QPushButton* helpButton = buttons->addButton(QStringLiteral("ヘルプ"), QDialogButtonBox::HelpRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(helpButton, &QPushButton::clicked, this, [help] {
        if (help)
            help->Open(kPasswordHelp);
    });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_show);
    layout->addWidget(buttons);
    // Applies the echo mode and the confirmation's visibility once, since toggled only fires on
    // later changes.
    UpdateEchoMode();
    m_password->setFocus();
}

void TfrmPassword::UpdateEchoMode()
{
    const bool hide = !m_show->isChecked();
    const QLineEdit::EchoMode echo = hide ? QLineEdit::Password : QLineEdit::Normal;
    m_password->setEchoMode(echo);
    m_confirm->setEchoMode(echo);
    // Hidden characters are typed twice when a password is set.
    const bool confirm = m_mode == Mode::Setting && hide;
    m_confirm->setVisible(confirm);
    m_confirmLabel->setVisible(confirm);
}

std::string TfrmPassword::Password() const
{
    return FitToCp932(m_password->text().toStdString());
}

bool TfrmPassword::ShowCharacters() const
{
    return m_show->isChecked();
}

void TfrmPassword::accept()
{
    // Only Setting mode with hidden characters compares the two fields; in Entry mode or with
    // characters shown the confirmation is hidden and ignored.
    if (m_mode == Mode::Setting && !m_show->isChecked() &&
        m_password->text() != m_confirm->text()) {
        // Without prompts the mismatch is silent, but the dialog still stays open.
        if (m_prompts)
            m_prompts->MessageDialog("一つ目と２つ目のパスワードが異なります", MsgType::Error, Btn::OK,
                                     0, 0);
        // Returning without QDialog::accept keeps the dialog open so the user can retype.
        return;
    }
    QDialog::accept();
}

void RunPasswordCommand(QWidget* parent, TORZA_Book& book, Prompts& prompts, Help* help,
                        const std::function<PasswordSetting(bool hideCharacters)>& runDialog)
{
    if (prompts.MessageDialog("パスワードを変更しますか？", MsgType::Confirmation, Btn::YesNo, 0,
                              kPasswordHelp) != Mr::Yes)
        return;
    const bool hide = book.Options().HidePassword;
    PasswordSetting setting;
    if (runDialog) {
        // The book's HidePassword value is handed over as the dialog's starting state.
        setting = runDialog(hide);
    } else {
        TfrmPassword dialog(parent, TfrmPassword::Mode::Setting, hide, &prompts, help);
        // Password and ShowCharacters are read even after a rejected exec; only accepted decides
        // whether they are used.
        setting.accepted = dialog.exec() == QDialog::Accepted;
        setting.password = dialog.Password();
        setting.showCharacters = dialog.ShowCharacters();
    }
    if (!setting.accepted) {
        prompts.MessageDialog("パスワードの変更はキャンセルされました。", MsgType::Information,
                              Btn::OK, 0, 0);
        return;
    }
    // Marked changed before any option is written, on both the set and the cleared path.
    book.MarkChanged();
    // Stored as the inverse: a checked "show" box gives HidePassword false.
    book.Options().HidePassword = !setting.showCharacters;
    // A password of blanks only would be stored as no password at all.
    const std::string encoded = EncodePassword(setting.password);
    // An empty encoding removes the stored password rather than keeping an old one, and the
    // message says so.
    if (!encoded.empty()) {
        book.Options().Password = encoded;
        prompts.MessageDialog("パスワードを設定しました。", MsgType::Information, Btn::OK, 0,
                              kPasswordHelp);
    } else {
        book.Options().Password.clear();
        prompts.MessageDialog("パスワード設定を解除しました。", MsgType::Information, Btn::OK, 0,
                              kPasswordHelp);
    }
}

} // namespace orza
