/*
 * Shows the interval choices with the stored interval preselected and applies a new choice. The
 * constructor reads the preference file to pick the combo box position and keeps "更新" disabled
 * until the user makes a choice. Apply turns the chosen position back into an interval and hands
 * it to ApplyReminderInterval. It then confirms with a message before closing.
 */
#include "reminder/ui/FrmReminderSettings.h"

#include "platform/Help.h"
#include "platform/Prompts.h"
#include "platform/qt/WindowFit.h"
#include "reminder/ReminderPrefs.h"
#include "reminder/ReminderProgram.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orza {

TFrmReminderSettings::TFrmReminderSettings(ReminderServices services, QWidget* parent)
    : QDialog(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("TFrmReminderSettings"));
    setWindowTitle(QString::fromUtf8(kReminderSettingsCaption));
    setWindowFlag(Qt::WindowStaysOnTopHint);

    auto* question = new QLabel(
        QStringLiteral("三日坊主にならないように、何日か家計簿を付けない日が続いたらお知らせしますか？"), this);
    question->setWordWrap(true);
    auto* advice = new QLabel(this);
    advice->setObjectName(QStringLiteral("HTMLabel1"));
    advice->setTextFormat(Qt::RichText);
    advice->setWordWrap(true);
    advice->setText(QStringLiteral(
        "家計簿は「やるぞっ！」と決めてからの<U>２週間が大事</U>です。<BR>不思議なもので、２週間続いた習慣は意外と抜けないものです。<BR>今まで家計簿が続かなかった方、まずは２週間を目指して気楽に頑張ってみて下さい。<BR>もう数ヶ月も数年間も家計簿を付けていらっしゃる方は、この機能は必要ありません。"));

    m_selection = new QComboBox(this);
    m_selection->setObjectName(QStringLiteral("cmbReminderSelection"));
    for (const ReminderChoice& choice : ReminderChoices())
        m_selection->addItem(QString::fromUtf8(choice.text));
    KeepChoicesWhole(*m_selection);

    m_set = new QPushButton(QStringLiteral("更新"), this);
    m_set->setObjectName(QStringLiteral("btnSet"));
    m_cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    auto* help = new QPushButton(QStringLiteral("ヘルプ"), this);
    help->setObjectName(QStringLiteral("btnHelp"));

    const ReminderPrefs prefs =
        ReadReminderPrefs(*m_services.files, m_services.folder, *m_services.clock);
    m_interval = prefs.Interval;
    // An interval not in the list, such as 4, preselects the third choice (3 days), while
    // Interval() still answers 4 until "更新" is pressed.
    m_selection->setCurrentIndex(ReminderChoicePosition(m_interval));
    m_set->setEnabled(false);

    // Any choice made by the user, even the one already shown, allows "更新".
    connect(m_selection, &QComboBox::activated, this, [this] { m_set->setEnabled(true); });
    connect(m_set, &QPushButton::clicked, this, &TFrmReminderSettings::Apply);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] {
        if (m_services.help)
            m_services.help->Open(kReminderHelp);
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_set);
    buttons->addWidget(m_cancel);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(question);
    layout->addWidget(m_selection);
    layout->addWidget(advice);
    layout->addLayout(buttons);
}

void TFrmReminderSettings::Apply()
{
    // The wait cursor covers the file write, the program start or stop, and the autostart change.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_interval = ReminderChoiceInterval(m_selection->currentIndex());
    // Without a program nothing is written, yet the message still shows and Interval() reports the
    // chosen interval.
    if (m_services.program) {
        ApplyReminderInterval(*m_services.program, *m_services.files, m_services.folder,
                              *m_services.clock, m_interval);
    }
    QApplication::restoreOverrideCursor();
    if (m_services.prompts) {
        m_services.prompts->MessageDialog("三日坊主防止機能の設定を更新しました。",
                                          MsgType::Information, Btn::OK, 0, 0);
    }
    accept();
}

} // namespace orza
