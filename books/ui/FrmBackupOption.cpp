/*
 * Shows and edits the automatic-backup settings. BackupOptionStateFor turns the settings into
 * check states and a list index for the widgets, and accept builds a new BackupOptionState from
 * the widgets and writes BackupSettingsFrom of it back, so Cancel changes nothing. The stock list
 * is usable only while automatic backups are on.
 */
#include "books/ui/FrmBackupOption.h"

#include "books/BackupMaker.h"
#include "books/BackupOptionChoice.h"
#include "platform/Help.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace orza {

TfrmBackupOption::TfrmBackupOption(BackupConfig& settings, Help* help, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_help(help)
{
    setObjectName(QStringLiteral("frmBackupOption"));
    setWindowTitle(QStringLiteral("自動バックアップの設定"));

    m_doBackup = new QCheckBox(QStringLiteral("自動バックアップを行う"), this);
    m_doBackup->setObjectName(QStringLiteral("chkDoBackup"));

    m_numBackupStock = new QComboBox(this);
    m_numBackupStock->setObjectName(QStringLiteral("cmbNumBackupStock"));
    // Each entry shows its day count and carries it as item data; the state refers to entries by
    // list index.
    for (int days : kBackupStockChoices)
        m_numBackupStock->addItem(QString::number(days), days);
    auto* stockLabel = new QLabel(QStringLiteral("日分のバックアップファイルを保存"), this);
    stockLabel->setBuddy(m_numBackupStock);

    m_moveToTrash = new QCheckBox(
        QStringLiteral("期限切れのバックアップファイルを直接削除せずにゴミ箱に移動"), this);
    m_moveToTrash->setObjectName(QStringLiteral("chkMoveToTrash"));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto* helpButton = new QPushButton(QStringLiteral("ヘルプ"), this);
    helpButton->setObjectName(QStringLiteral("btnHelp"));

    auto* stockRow = new QHBoxLayout;
    stockRow->addSpacing(20);
    stockRow->addWidget(m_numBackupStock);
    stockRow->addWidget(stockLabel);
    stockRow->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(helpButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_doBackup);
    layout->addLayout(stockRow);
    layout->addWidget(m_moveToTrash);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // The window takes the size its layout asks for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    const BackupOptionState state = BackupOptionStateFor(m_settings);
    m_doBackup->setChecked(state.DoBackup);
    // An index of -1 leaves the list with nothing selected.
    m_numBackupStock->setCurrentIndex(state.StockChoice);
    m_numBackupStock->setEnabled(state.DoBackup);
    m_moveToTrash->setChecked(state.MoveToTrash);

    connect(m_doBackup, &QCheckBox::toggled, this, &TfrmBackupOption::DoBackupToggled);
    connect(ok, &QPushButton::clicked, this, &TfrmBackupOption::accept);
    connect(cancel, &QPushButton::clicked, this, &TfrmBackupOption::reject);
    auto openHelp = [this] {
        if (m_help)
            m_help->Open(kHelpContext);
    };
    connect(helpButton, &QPushButton::clicked, this, openHelp);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this, openHelp);
}

void TfrmBackupOption::DoBackupToggled(bool checked)
{
    m_numBackupStock->setEnabled(checked);
    // Turning backups on with nothing selected picks kDefaultBackupStockChoice, so an enabled list
    // always shows a count.
    if (checked && m_numBackupStock->currentIndex() < 0)
        m_numBackupStock->setCurrentIndex(kDefaultBackupStockChoice);
}

// The only place the settings are written; the list index goes in as StockChoice, -1 when nothing
// is selected.
void TfrmBackupOption::accept()
{
    BackupOptionState state;
    state.DoBackup = m_doBackup->isChecked();
    state.StockChoice = m_numBackupStock->currentIndex();
    state.MoveToTrash = m_moveToTrash->isChecked();
    m_settings = BackupSettingsFrom(state);
    QDialog::accept();
}

} // namespace orza
