/*
 * Lets the user move the book data folder and the automatic backup folder, each in its own group
 * box built by Build. Each group keeps a Side holding the all-users, this-user, current and
 * user-specified folders and its widgets; SideOf picks it by Group. CheckInitial checks the radio
 * that matches the current folder, UpdateButton enables the change button only when the checked
 * folder is known and differs from the current one, and ChangeData or ChangeBackup asks for
 * confirmation, runs the move and reports its FolderMoveResult.
 */
#include "books/ui/FrmChangeDataFolder.h"

#include "books/DataFolderMove.h"
#include "books/OrzaBooks.h"
#include "platform/FileOps.h"
#include "platform/FolderPaths.h"
#include "platform/Help.h"
#include "platform/Messages.h"
#include "platform/Prompts.h"
#include "platform/qt/ReadableColours.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace orza {

namespace {

QString ToQString(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Adds a trailing '/' so names can be appended; an empty folder stays empty, which later disables
// its choice.
std::string WithSeparator(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// Shown by ClickSpecifiedLink when Ctrl is held, before the folder chooser opens.
const char* const kDataCtrlWarning =
    "CTRLキーが押されています。\r通常は指定したフォルダの下に更に「Orza家計簿\\data\\」という\r"
    "フォルダが作成されますが、このモードでは指定されたフォルダに\rデータが直接保存されるように設定します。"
    "\r\rもし間違えてCTRLキーを押してしまった場合は、次の画面で\rキャンセルボタンを押して下さい。";
const char* const kBackupCtrlWarning =
    "CTRLキーが押されています。\r通常は指定したフォルダの下に更に「Orza家計簿\\自動バックアップ\\」という\r"
    "フォルダが作成されますが、このモードでは指定されたフォルダに\r自動バックアップデータが直接保存されるように設定します。"
    "\r\rもし間違えてCTRLキーを押してしまった場合は、次の画面で\rキャンセルボタンを押して下さい。";

} // namespace

TfrmChangeDataFolder::TfrmChangeDataFolder(TORZA_Books& books, FileOps& files, Prompts& prompts,
                                           Help* help, const FixedFolderPaths& paths,
                                           QWidget* parent)
    : QDialog(parent), m_books(books), m_files(files), m_prompts(prompts), m_help(help)
{
    setObjectName(QStringLiteral("TfrmChangeDataFolder"));
    setWindowTitle(QStringLiteral("データの保存場所の変更"));

    const std::string app = kAppFolderName;
    // An empty base folder gives an empty path, and Build then disables that radio.
    auto under = [](const std::string& base, const std::string& rest) {
        return base.empty() ? std::string() : base + rest;
    };
    m_data.allUsers = under(paths.commonAppDataFolder, app + "/data/");
    m_data.thisUser = under(paths.userAppDataFolder, app + "/data/");
    m_data.current = books.DataPathText();
    m_backup.allUsers = under(paths.commonDocumentsFolder, app + "/自動バックアップ/");
    m_backup.thisUser = under(paths.userDocumentsFolder, app + "/自動バックアップ/");
    m_backup.current = books.AutoBackupPath();

    auto* intro = new QLabel(this);
    intro->setTextFormat(Qt::RichText);
    intro->setWordWrap(true);
    // The warning's red is made readable on the window, light or dark.
    intro->setText(ReadableRichText(
        QStringLiteral(
            "家計簿データの保存場所、および自動バックアップファイルの保存場所を変更することが出来ます。<br>"
            "<font color=\"#ff0000\">※ この操作はパソコンの初心者にはお勧めできません。<br>"
            "※ 変更前には必ず家計簿のバックアップを行ってください。</font>"),
        intro->palette().color(QPalette::Window)));

    auto* dataBox = new QGroupBox(QStringLiteral("家計簿データの保存場所"), this);
    auto* backupBox = new QGroupBox(QStringLiteral("自動バックアップファイルの保存場所"), this);
    // Build fills the Side of each group, which CheckInitial below reads, so the order of these
    // calls matters.
    Build(Group::Data, dataBox);
    Build(Group::Backup, backupBox);

    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    auto* helpButton = new QPushButton(QStringLiteral("ヘルプ"), this);
    helpButton->setObjectName(QStringLiteral("btnHelp"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(helpButton, &QPushButton::clicked, this, [this] {
        if (m_help)
            m_help->Open(kHelpContext);
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    buttons->addWidget(helpButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(dataBox);
    layout->addWidget(backupBox);
    layout->addLayout(buttons);

    CheckInitial(Group::Data);
    CheckInitial(Group::Backup);
}

void TfrmChangeDataFolder::Build(Group group, QWidget* box)
{
    Side& side = SideOf(group);
    // names holds both groups' object names, picked by column: 0 for data, 1 for backup.
    const bool isData = group == Group::Data;
    const char* names[3][2] = {{"rdDFAllUsers", "rdABAllUsers"},
                               {"rdDFThisUser", "rdABThisUser"},
                               {"rdDFSpecified", "rdABSpecified"}};
    const QString captions[3] = {QStringLiteral("全てのユーザーで共有する"),
                                 QStringLiteral("このユーザーのみ（推奨）"),
                                 QStringLiteral("指定したフォルダ")};
    const std::string folders[2] = {side.allUsers, side.thisUser};
    auto* layout = new QVBoxLayout(box);
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(captions[i], box);
        radio->setObjectName(QString::fromLatin1(names[i][isData ? 0 : 1]));
        side.radios[i] = radio;
        if (i < 2) {
            radio->setToolTip(ToQString(folders[i]));
            // This desktop keeps no folders shared by all users: the shared
            // default is the user's own and is offered once.
            radio->setEnabled(!folders[i].empty() && (i == 1 || folders[0] != folders[1]));
        }
        // clicked, unlike toggled, fires only on a user click, so checking a radio in code does
        // not run UpdateButton; callers run it themselves.
        connect(radio, &QRadioButton::clicked, this, [this, group] { UpdateButton(group); });
        layout->addWidget(radio);
    }
    side.link = new QLabel(box);
    side.link->setObjectName(isData ? QStringLiteral("lblDFSpecified") : QStringLiteral("lblABSpecified"));
    side.link->setTextFormat(Qt::RichText);
    connect(side.link, &QLabel::linkActivated, this,
            [this, group](const QString&) { ClickSpecifiedLink(group); });
    layout->addWidget(side.link);

    side.moveFiles = new QCheckBox(
        QStringLiteral("既存のデータを新しい場所に移動する （通常はチェックしたままにして下さい）"), box);
    side.moveFiles->setObjectName(isData ? QStringLiteral("chkDFMoveFiles") : QStringLiteral("chkABMoveFiles"));
    side.moveFiles->setChecked(true);
    layout->addWidget(side.moveFiles);

    side.change = new QPushButton(isData ? QStringLiteral("家計簿データの保存場所を変更する")
                                       : QStringLiteral("自動バックアップファイルの保存場所を変更する"),
                                  box);
    side.change->setObjectName(isData ? QStringLiteral("btnChangeDF") : QStringLiteral("btnChangeAB"));
    connect(side.change, &QPushButton::clicked, this,
            [this, group] { group == Group::Data ? ChangeData() : ChangeBackup(); });
    layout->addWidget(side.change);
}

void TfrmChangeDataFolder::CheckInitial(Group group)
{
    Side& side = SideOf(group);
    Choice choice = Choice::ThisUser;
    // The current folder decides the radio: all users when that choice is enabled and matches,
    // this user when it matches, otherwise Specified with the current folder copied into specified
    // so the link shows it.
    if (side.radios[0]->isEnabled() && side.current == side.allUsers) {
        choice = Choice::AllUsers;
    } else if (side.current != side.thisUser) {
        choice = Choice::Specified;
        side.specified = side.current;
    }
    side.radios[static_cast<int>(choice)]->setChecked(true);
    UpdateLink(group);
    UpdateButton(group);
}

void TfrmChangeDataFolder::UpdateLink(Group group)
{
    Side& side = SideOf(group);
    const QString tag = group == Group::Data ? QStringLiteral("fdf") : QStringLiteral("fda");
    // The folder is escaped because the label reads rich text, so a name holding < or & shows as
    // written.
    const QString folder = side.specified.empty() ? QStringLiteral("フォルダを指定")
                                                  : ToQString(side.specified).toHtmlEscaped();
    side.link->setText(QStringLiteral("<a href=\"") + tag + QStringLiteral("\">") + folder +
                       QStringLiteral(" (クリックして変更)</a>"));
    side.radios[2]->setToolTip(ToQString(side.specified));
}

// Falls back to ThisUser when no radio is checked.
TfrmChangeDataFolder::Choice TfrmChangeDataFolder::Checked(Group group) const
{
    const Side& side = SideOf(group);
    for (int i = 0; i < 3; ++i) {
        if (side.radios[i]->isChecked())
            return static_cast<Choice>(i);
    }
    return Choice::ThisUser;
}

std::string TfrmChangeDataFolder::Folder(Group group, Choice choice) const
{
    const Side& side = SideOf(group);
    switch (choice) {
    case Choice::AllUsers: return side.allUsers;
    case Choice::ThisUser: return side.thisUser;
    case Choice::Specified: return side.specified;
    }
    return {};
}

std::string TfrmChangeDataFolder::CurrentFolder(Group group) const
{
    return SideOf(group).current;
}

QRadioButton* TfrmChangeDataFolder::Radio(Group group, Choice choice) const
{
    return SideOf(group).radios[static_cast<int>(choice)];
}

QCheckBox* TfrmChangeDataFolder::MoveFilesBox(Group group) const
{
    return SideOf(group).moveFiles;
}

QPushButton* TfrmChangeDataFolder::ChangeButton(Group group) const
{
    return SideOf(group).change;
}

void TfrmChangeDataFolder::UpdateButton(Group group)
{
    const Side& side = SideOf(group);
    const std::string chosen = Folder(group, Checked(group));
    // Compared with SameFolderText, not plain equality, so two spellings of the current folder do
    // not offer a move.
    side.change->setEnabled(!chosen.empty() && !SameFolderText(chosen, side.current));
}

void TfrmChangeDataFolder::ClickSpecifiedLink(Group group)
{
    Side& side = SideOf(group);
    const bool isData = group == Group::Data;
    // controlKeyDown, when set, replaces reading the keyboard modifiers to decide whether Ctrl is
    // held.
    const bool ctrl = controlKeyDown
                          ? controlKeyDown()
                          : QApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
    if (ctrl) {
        m_prompts.MessageDialog(isData ? kDataCtrlWarning : kBackupCtrlWarning, MsgType::Warning,
                                Btn::OK, 0, 0);
    }
    // The chooser starts at the last specified folder, else at the all-users folder.
    const std::string start = !side.specified.empty() ? side.specified : side.allUsers;
    const std::optional<std::string> chosen = m_prompts.ChooseFolder(
        isData ? "家計簿データの保存場所を選択してください" : "自動バックアップファイルの保存場所を選択してください",
        start);
    if (!chosen || chosen->empty())
        return;
    std::string folder = WithSeparator(*chosen);
    // Without Ctrl the app folder and the data or backup subfolder are appended. Example: choosing
    // D:/Books gives D:/Books/ + kAppFolderName + /data/; choosing the program's own folder skips
    // kAppFolderName.
    if (!ctrl) {
        if (!SameFolderText(folder, m_books.AppPath()))
            folder += std::string(kAppFolderName) + "/";
        folder += isData ? "data/" : "自動バックアップ/";
    }
    side.specified = folder;
    // setChecked sends no clicked signal, so the link and button are updated by hand below.
    side.radios[2]->setChecked(true);
    UpdateLink(group);
    UpdateButton(group);
}

void TfrmChangeDataFolder::ChangeData()
{
    const std::string target = Folder(Group::Data, Checked(Group::Data));
    if (target.empty())
        return;
    if (m_prompts.MessageDialog("本当に家計簿データの保存先を変更しますか？", MsgType::Warning,
                                Btn::Yes + Btn::No, 2, 0) != Mr::Yes)
        return;
    // The wait cursor is restored right after the move, before any message, so every result shows
    // a normal cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const FolderMoveResult result =
        ChangeDataFolder(m_books, m_files, target, m_data.moveFiles->isChecked());
    QApplication::restoreOverrideCursor();
    switch (result) {
    case FolderMoveResult::SameFolder:
        return;
    case FolderMoveResult::CannotCreate:
        m_prompts.MessageDialog("データフォルダを作成できません。\r家計簿データの正しい保存場所を指定してください。",
                                MsgType::Error, Btn::OK, 0, 0);
        return;
    case FolderMoveResult::CopyFailed:
        m_prompts.MessageDialog("ファイルの移動中にエラーが発生しました。", MsgType::Error, Btn::OK, 0, 0);
        return;
    case FolderMoveResult::TargetHoldsData:
        m_prompts.MessageDialog(
            "移動先のフォルダには既に家計簿データがあります。\r"
            "そのフォルダの家計簿を使う場合は、「既存のデータを新しい場所に移動する」の\r"
            "チェックを外してから変更してください。",
            MsgType::Error, Btn::OK, 0, 0);
        return;
    case FolderMoveResult::TargetInsideCurrent:
        m_prompts.MessageDialog("現在のデータフォルダの中へは移動できません。\r別のフォルダを指定してください。",
                                MsgType::Error, Btn::OK, 0, 0);
        return;
    case FolderMoveResult::ListUnreadable:
        // An unreadable list still counts as moved: the refusal is shown only when the books ask
        // to quit, and the completion message follows.
        if (m_books.QuitRequested())
            ShowNewerVersionRefusal(m_prompts);
        break;
    case FolderMoveResult::Done:
        break;
    }
    // Taken from the books after the move, so the next UpdateButton compares against the folder
    // now in use.
    m_data.current = m_books.DataPathText();
    m_prompts.MessageDialog("データフォルダの移動が完了しました。", MsgType::Information, Btn::OK, 0, 0);
    m_data.change->setEnabled(false);
}

void TfrmChangeDataFolder::ChangeBackup()
{
    const std::string target = Folder(Group::Backup, Checked(Group::Backup));
    if (target.empty())
        return;
    if (m_prompts.MessageDialog("本当に自動バックアップファイルの保存先を変更しますか？", MsgType::Warning,
                                Btn::Yes + Btn::No, 2, 0) != Mr::Yes)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const FolderMoveResult result =
        ChangeAutoBackupFolder(m_books, m_files, target, m_backup.moveFiles->isChecked());
    QApplication::restoreOverrideCursor();
    // Every failure but CannotCreate gets the same copy-error message here, and the folder shown
    // as current stays the old one.
    switch (result) {
    case FolderMoveResult::SameFolder:
        return;
    case FolderMoveResult::CannotCreate:
        m_prompts.MessageDialog("新しいフォルダを作成できませんでした。", MsgType::Error, Btn::OK, 0, 0);
        return;
    case FolderMoveResult::TargetHoldsData:
    case FolderMoveResult::TargetInsideCurrent:
    case FolderMoveResult::CopyFailed:
    case FolderMoveResult::ListUnreadable:
        m_prompts.MessageDialog("ファイルの移動中にエラーが発生しました。", MsgType::Error, Btn::OK, 0, 0);
        return;
    case FolderMoveResult::Done:
        break;
    }
    m_backup.current = m_books.AutoBackupPath();
    m_prompts.MessageDialog("自動バックアップフォルダの移動が完了しました。", MsgType::Information,
                            Btn::OK, 0, 0);
    // The change button is disabled until another radio click, since the checked folder is now the
    // current one.
    m_backup.change->setEnabled(false);
}

} // namespace orza
