/*
 * Builds the reminder dialog from the preference file and carries out its three actions. The
 * constructor reads the preferences once and keeps the interval and last opening in members. It
 * also derives the day count that selects both the headline and the advice. LaunchNow starts the
 * main program from the folder recorded in the settings store, and Later moves the due moment one
 * day ahead. OpenSettings runs the settings window and closes this dialog when the reminder is
 * switched off.
 */
#include "reminder/ui/FrmReminder.h"

#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "platform/Help.h"
#include "platform/Prompts.h"
#include "platform/SettingsStore.h"
#include "platform/qt/ProgramIcon.h"
#include "reminder/ReminderPrefs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orza {

namespace {

QString ToQString(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The inline icon of the advice: the picture of the balance adjustment.
QString WithIcon(QString html)
{
    return html.replace(QStringLiteral("src=\"idx:0\""),
        QStringLiteral("src=\"%1\"").arg(QString::fromLatin1(kBalanceIconPath)));
}

} // namespace

TFrmReminder::TFrmReminder(ReminderWindowServices services, QWidget* parent)
    : QDialog(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("TFrmReminder"));
    setWindowTitle(QString::fromUtf8(kReminderTip));
    setWindowFlag(Qt::WindowStaysOnTopHint);

    const ReminderServices& r = m_services.reminder;
    // This reads with the main-program defaults, so without a valid file LastOpened is now and the
    // window shows 0 days.
    const ReminderPrefs prefs = ReadReminderPrefs(*r.files, r.folder, *r.clock);
    m_interval = prefs.Interval;
    m_lastOpened = prefs.LastOpened;
    m_days = DaysSinceOpened(r.clock->Now(), prefs.LastOpened);

    m_headline = new QLabel(ToQString(ReminderHeadline(m_days)), this);
    m_headline->setObjectName(QStringLiteral("lblDays"));
    QFont font = m_headline->font();
    font.setBold(true);
    // The headline is bold and 1.3 times the label's default point size.
    font.setPointSizeF(font.pointSizeF() * 1.3);
    m_headline->setFont(font);
    m_advice = new QLabel(this);
    m_advice->setObjectName(QStringLiteral("HTMLabel1"));
    m_advice->setTextFormat(Qt::RichText);
    m_advice->setText(WithIcon(ToQString(ReminderAdvice(m_days))));

    m_launch = new QPushButton(QStringLiteral("今すぐOrza家計簿を起動する"), this);
    m_launch->setObjectName(QStringLiteral("btnLaunch"));
    m_launch->setDefault(true);
    m_later = new QPushButton(QStringLiteral("また明日"), this);
    m_later->setObjectName(QStringLiteral("btnLater"));
    m_settingsButton = new QPushButton(QStringLiteral("三日坊主防止機能の設定..."), this);
    m_settingsButton->setObjectName(QStringLiteral("btnSettings"));
    auto* help = new QPushButton(QStringLiteral("ヘルプ"), this);
    help->setObjectName(QStringLiteral("btnHelp"));

    connect(m_launch, &QPushButton::clicked, this, &TFrmReminder::LaunchNow);
    connect(m_later, &QPushButton::clicked, this, &TFrmReminder::Later);
    connect(m_settingsButton, &QPushButton::clicked, this, &TFrmReminder::OpenSettings);
    connect(help, &QPushButton::clicked, this, [this] {
        if (m_services.reminder.help)
            m_services.reminder.help->Open(kReminderHelp);
    });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_settingsButton);
    buttons->addStretch();
    buttons->addWidget(m_launch);
    buttons->addWidget(m_later);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_headline);
    layout->addWidget(m_advice);
    layout->addLayout(buttons);
}

void TFrmReminder::LaunchNow()
{
    // Trailing slashes are stripped before "/" and the program name are added, so "/opt/orza/" and
    // "/opt/orza" both give "/opt/orza/orza".
    std::string folder =
        m_services.settings ? m_services.settings->ReadString("setup", "path", "") : std::string();
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    const std::string program = folder + "/" + kMainProgramFile;
    const ReminderServices& r = m_services.reminder;
    // Without a recorded folder, the program file or a launcher, an error is shown instead when
    // prompts exist. The dialog closes in every case.
    if (!folder.empty() && r.files->FileExists(program) && m_services.launch) {
        m_services.launch(program, {}, folder);
    } else if (r.prompts) {
        r.prompts->PlatformMessage("Orza家計簿が見つかりません。", MsgType::Error, Btn::OK);
    }
    accept();
}

void TFrmReminder::Later()
{
    const ReminderServices& r = m_services.reminder;
    // The interval and last opening are written back as read, or as changed in the settings
    // window; only DueAt moves, to one day from now.
    WriteReminderPrefs(*r.files, r.folder, m_interval, m_lastOpened, r.clock->Now() + 1);
    accept();
}

void TFrmReminder::OpenSettings()
{
    // The hook stands in for the real settings window. Whichever window runs, its answer becomes
    // the interval that a later Later writes.
    int interval = m_interval;
    if (m_services.settingsWindow) {
        interval = m_services.settingsWindow(this);
    } else {
        TFrmReminderSettings settings(m_services.reminder, this);
        settings.exec();
        interval = settings.Interval();
    }
    m_interval = interval;
    // Interval 0 means the reminder was switched off, so the dialog closes at once.
    if (interval == 0)
        accept();
}

} // namespace orza
