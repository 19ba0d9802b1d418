/*
 * Runs the installer window and the uninstall path. RunInstallMode builds a ModeEnvironment of
 * real files, clock, folders and settings, hands pointers into it to TfrmInst through
 * InstallServices, and runs the event loop until the window closes. Install stops the blinking and
 * the tray reminder, runs RunInstallation with a progress callback into the status bar, reports
 * the outcome and closes the window. RunUninstallMode uses the same environment without a window:
 * RunUninstall asks, stops the reminder, calls RunRemoval and reports.
 */
#include "books/ui/FrmInst.h"

#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "platform/FixedFolders.h"
#include "platform/FolderPaths.h"
#include "platform/Instance.h"
#include "platform/Prompts.h"
#include "platform/SettingsStore.h"
#include "reminder/ReminderProgram.h"
#include "reminder/ui/LaunchDetached.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace orza {

namespace {

// Takes the length from the string rather than stopping at a zero byte, so the whole UTF-8 text is
// converted.
QString ToQString(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString VersionText()
{
    // Always two decimals, so a version of 1.5 reads "1.50"; snprintf truncates anything past 15
    // characters instead of overrunning the buffer.
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", kInstallerVersion);
    return QString::fromLatin1(text);
}

// 0xBBGGRR colours of the blinking panel.
QString PanelStyle(bool on)
{
    // Both colours are light: the caption on them is black on any desktop.
    return on ? QStringLiteral("background: #ffbbbb; color: #000000;")
              : QStringLiteral("background: #8e8eff; color: #000000;");
}

} // namespace

TfrmInst::TfrmInst(InstallServices services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_services(std::move(services))
{
    setObjectName(QStringLiteral("TfrmInst"));
    setWindowTitle(QStringLiteral("Orza家計簿のインストール"));

    m_caption = new QLabel(QStringLiteral("Orza家計簿 ver") + VersionText() + QStringLiteral(" のインストール"), this);
    m_caption->setObjectName(QStringLiteral("pnlCaption"));
    QFont font = m_caption->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.4);
    m_caption->setFont(font);

    auto* label = new QLabel(QStringLiteral("Orza家計簿をインストールする場所（特に理由がない限り変更しないで下さい）："), this);
    m_folder = new QComboBox(this);
    m_folder->setObjectName(QStringLiteral("cmbInstallDir"));
    // Editable, so a folder can be typed as well as picked; the first candidate added becomes the
    // current text.
    m_folder->setEditable(true);
    for (const std::string& folder : InstallFolderCandidates(m_services.settings, m_services.where))
        m_folder->addItem(ToQString(folder));
    // Read once here; Describe adds its advice for beginners only when no earlier installation is
    // found.
    m_earlier = EarlierInstallationFound(m_services.settings);
    auto* browse = new QPushButton(QStringLiteral("場所を変える"), this);
    browse->setObjectName(QStringLiteral("btnBrowse"));

    m_description = new QPlainTextEdit(this);
    m_description->setObjectName(QStringLiteral("memDescription"));
    m_description->setReadOnly(true);
    m_desktop = new QCheckBox(QStringLiteral("デスクトップにショートカットを作成する"), this);
    m_desktop->setObjectName(QStringLiteral("chkDesktopShortcut"));
    m_desktop->setChecked(true);

    m_startPanel = new QWidget(this);
    m_startPanel->setObjectName(QStringLiteral("pnlStart"));
    m_start = new QPushButton(QStringLiteral("インストール開始"), m_startPanel);
    m_start->setObjectName(QStringLiteral("btnInstall"));
    m_start->setDefault(true);
    auto* startLayout = new QVBoxLayout(m_startPanel);
    startLayout->addWidget(m_start);
    auto* cancel = new QPushButton(QStringLiteral("インストール中止"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    m_status = new QStatusBar(this);

    // Each edit of the folder text rebuilds the description.
    connect(m_folder, &QComboBox::currentTextChanged, this, [this] { Describe(); });
    connect(browse, &QPushButton::clicked, this, &TfrmInst::ChooseFolder);
    connect(m_start, &QPushButton::clicked, this, &TfrmInst::Install);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(browse);
    auto* buttonColumn = new QVBoxLayout;
    buttonColumn->addWidget(m_startPanel);
    buttonColumn->addWidget(cancel);
    buttonColumn->addStretch();
    auto* middle = new QHBoxLayout;
    auto* descriptionColumn = new QVBoxLayout;
    descriptionColumn->addWidget(new QLabel(QStringLiteral("説明："), this));
    descriptionColumn->addWidget(m_description);
    descriptionColumn->addWidget(m_desktop);
    middle->addLayout(descriptionColumn, 1);
    middle->addLayout(buttonColumn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_caption);
    layout->addWidget(label);
    layout->addLayout(folderRow);
    layout->addLayout(middle, 1);
    layout->addWidget(m_status);
    resize(560, 380);

    // Flips the start panel's colour every 500 ms, one full on/off cycle per second, until Install
    // stops it.
    m_blinkTimer = new QTimer(this);
    m_blinkTimer->setInterval(500);
    connect(m_blinkTimer, &QTimer::timeout, this, [this] {
        m_blink = !m_blink;
        m_startPanel->setStyleSheet(PanelStyle(m_blink));
    });
    m_blinkTimer->start();
    // The items were added before the connection above, so the description is filled here once.
    Describe();
}

void TfrmInst::Describe()
{
    QStringList lines{
        QStringLiteral("Orza家計簿ver") + VersionText() + QStringLiteral("をインストールします。"),
        QStringLiteral("右にある「インストール開始」ボタンを押してインストールを"),
        QStringLiteral("開始してください。"),
        QString(),
        QStringLiteral("アップグレードインストールの場合、既存のデータはそのまま"),
        QStringLiteral("引き継がれますのでご安心ください。"),
        QString(),
        QStringLiteral("この設定でよろしければ、右にある「インストール開始」ボタンを押して"),
        QStringLiteral("インストールを行ってください。"),
    };
    if (!m_earlier) {
        lines << QString() << QStringLiteral("パソコン初心者の方は、特別な理由が無い限りこのインストール場所を")
              << QStringLiteral("この設定のまま変更しない方が無難です。");
    }
    m_description->setPlainText(lines.join(QLatin1Char('\n')));
}

void TfrmInst::ChooseFolder()
{
    const std::optional<std::string> chosen = m_services.prompts->ChooseFolder(
        "Orza家計簿をインストールするフォルダを選択してください", m_folder->currentText().toStdString());
    // A cancelled chooser or an empty answer leaves the typed folder untouched.
    if (!chosen || chosen->empty())
        return;
    m_folder->setEditText(ToQString(*chosen));
    Describe();
}

void TfrmInst::Install()
{
    // Stopping the timer first leaves the panel in its last colour while the files are copied.
    m_blinkTimer->stop();
    // The tray reminder is stopped before its files can be replaced; without a reminder this step
    // is skipped.
    if (m_services.reminder)
        m_services.reminder->Stop();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Stays disabled for the rest of the window's life, so a second click cannot start a second
    // installation.
    m_start->setEnabled(false);

    InstallRequest request;
    request.sourceFolder = m_services.sourceFolder;
    // Trimmed so blanks typed before or after the folder do not become part of the path.
    request.installFolder = m_folder->currentText().trimmed().toStdString();
    request.desktopShortcut = m_desktop->isChecked();
    const InstallOutcome outcome = RunInstallation(
        *m_services.files, m_services.settings, *m_services.clock, m_services.where, request,
        [this](const std::string& text) {
            m_status->showMessage(ToQString(text));
            // RunInstallation runs on this thread, so processing events here lets the status bar
            // repaint between steps.
            QApplication::processEvents();
        });
    // The wait cursor is dropped before any message box so the user can click normally.
    QApplication::restoreOverrideCursor();

    Prompts& prompts = *m_services.prompts;
    // Each failure shows its own message and closes the window without the completion steps below;
    // only the sample-folder message names the folder, after a \r line break.
    switch (outcome.failure) {
    case InstallFailure::SampleFolder:
        prompts.MessageDialog("サンプルデータフォルダを作成できませんでした。\r" + m_services.where.sampleBookFolder,
                              MsgType::Error, Btn::OK, 0, 0);
        close();
        return;
    case InstallFailure::ProgramFolder:
        prompts.MessageDialog("プログラムフォルダを作成できませんでした。", MsgType::Error, Btn::OK, 0, 0);
        close();
        return;
    case InstallFailure::Files:
        prompts.MessageDialog("ファイルの移動中にエラーが発生しました", MsgType::Error, Btn::OK, 0, 0);
        close();
        return;
    case InstallFailure::None:
        break;
    }
    m_caption->setText(QStringLiteral("Orza家計簿のインストール（完了）"));
    raise();
    activateWindow();
    // With the mode's pause this spins a local event loop for 1500 ms, so the finished caption
    // stays on screen before the message.
    if (m_services.pause)
        m_services.pause(1500);
    // A shortcut error takes precedence over the desktop choice; its message points to running
    // orza from the installed folder.
    if (outcome.shortcutFailed) {
        prompts.MessageDialog(
            "インストールは終了しましたが、ショートカットの作成で一部エラーが発生しました。\r"
            "Orza家計簿を起動するには、インストールしたフォルダにあるorzaを実行してください。",
            MsgType::Error, Btn::OK, 0, 0);
    } else if (request.desktopShortcut) {
        prompts.MessageDialog("インストールは正常に終了しました。\rOrza家計簿を起動するには、"
                              "デスクトップにあるOrza家計簿アイコンをダブルクリックしてください。",
                              MsgType::Information, Btn::OK, 0, 0);
    } else {
        prompts.MessageDialog("インストールは正常に終了しました。\rOrza家計簿を起動するには、"
                              "アプリケーションメニューのOrza家計簿を選んでください。",
                              MsgType::Information, Btn::OK, 0, 0);
    }
    close();
}

void RunUninstall(FileOps& files, Prompts& prompts, SettingsStore* settings,
                  ReminderProgram* reminder, const InstallLocations& where,
                  const std::string& programFolder)
{
    // Anything but Mr::Yes returns before anything is stopped or removed.
    if (prompts.MessageDialog(
            "Orza家計簿をこのコンピュータから削除します。\r家計簿データは削除されませんので、データも削除したい場合は\r"
            "手動で削除を行ってください。\r\rOrza家計簿の削除を行ってもよろしいですか？",
            MsgType::Confirmation, Btn::Yes + Btn::No, 1, 0) != Mr::Yes)
        return;
    // The tray program is stopped and its startup shortcut turned off before the removal runs.
    if (reminder) {
        reminder->Stop();
        reminder->SetStartupShortcut(false);
    }
    RunRemoval(files, settings, where, programFolder);
    prompts.MessageDialog("Orza家計簿のアンインストールが終了しました。\r"
                          "家計簿データと設定はそのまま残っています。",
                          MsgType::Information, Btn::OK, 0, 0);
}

} // namespace orza

namespace orza {

namespace {

// Members are initialised in declaration order, which this code relies on: paths needs folders,
// settings needs files and paths, programFolder needs folders; moving a member above what it uses
// would read it before construction.
struct ModeEnvironment {
    LocalFileOps files;
    SystemClock clock;
    XdgFixedFolders folders;
    const FixedFolderPaths& paths = InitFolderPaths(folders);
    IniSettingsStore settings{files, paths.settingsFile};
    std::string programFolder = folders.SpecialFolder(FolderKind::ProgramFolder);

    // Builds a reminder for the given instance from the environment's files, program folder and
    // autostart folder, returned by value.
    ReminderProgram Reminder(Instance& instance)
    {
        return ReminderProgram(files, &instance, programFolder,
                               folders.SpecialFolder(FolderKind::Autostart), TrayProgramLauncher());
    }
};

} // namespace

int RunInstallMode(Instance& instance, Prompts& prompts)
{
    ModeEnvironment env;
    ReminderProgram reminder = env.Reminder(instance);
    InstallServices services;
    services.files = &env.files;
    services.clock = &env.clock;
    services.prompts = &prompts;
    services.settings = &env.settings;
    services.reminder = &reminder;
    services.where = MakeInstallLocations(env.folders);
    services.sourceFolder = env.programFolder;
    // A nested event loop quit by a single-shot timer waits ms milliseconds while the window still
    // repaints and handles input.
    services.pause = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };
    // env and reminder are declared before window, so they outlive it; services holds raw pointers
    // into both.
    TfrmInst window(std::move(services));
    // Closing the window quits the application, ending exec below, whose exit code is returned.
    window.setAttribute(Qt::WA_QuitOnClose);
    window.show();
    return QApplication::exec();
}

void RunUninstallMode(Instance& instance, Prompts& prompts)
{
    ModeEnvironment env;
    ReminderProgram reminder = env.Reminder(instance);
    // Same environment as the install mode, but the removal runs directly, with no window and no
    // event loop of its own.
    RunUninstall(env.files, prompts, &env.settings, &reminder, MakeInstallLocations(env.folders),
                 env.programFolder);
}

} // namespace orza
