/*
 * Builds a dialog where a book's start month is chosen from a year box and a month box, with a box
 * for zeroing the opening balances. Every index change of either box runs Snap. Snap asks the
 * range to clamp the pair and moves the boxes to the clamped month when it differs, so the boxes
 * always show what Chosen returns. Select sets both boxes with their signals blocked. The event
 * filter lets only stepping and leaving keys reach the boxes.
 */
#include "books/ui/FrmStartYear.h"

#include "platform/Help.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace orza {

TfrmStartYear::TfrmStartYear(QWidget* parent, const StartMonthRange& range, Help* help)
    : QDialog(parent), m_range(range)
{
    setObjectName(QStringLiteral("frmStartYear"));
    setWindowTitle(QStringLiteral("家計簿の開始年月の変更"));

    auto* memo = new QPlainTextEdit(this);
    memo->setReadOnly(true);
    memo->setPlainText(QStringLiteral(
        "家計簿の記入期間は、最初に記入した月から始まります。日付を誤って昔の年月で入力した"
        "ときなどは、記入期間が必要以上に前から始まってしまうことがあります。\n\n"
        "ここでは記入期間の開始年月を変更できます。開始年月より前の月は画面や集計に表示されなく"
        "なりますが、データのファイルは削除されないので、後から開始年月を戻すこともできます。"));

    m_year = new QComboBox(this);
    m_year->setObjectName(QStringLiteral("cmbYear"));
    // The years run from the range's earliest to its latest year inclusive, each item carrying its
    // year as data; 2019 to 2024 gives six items.
    for (int year = range.earliest.year; year <= range.latest.year; ++year)
        m_year->addItem(QString::number(year), year);
    m_month = new QComboBox(this);
    m_month->setObjectName(QStringLiteral("cmbMonth"));
    // Months 1 to 12 in order, so a month's item index is the month minus one, which Select relies
    // on.
    for (int month = 1; month <= 12; ++month)
        m_month->addItem(QString::number(month), month);
    for (QComboBox* box : {m_year, m_month}) {
        box->installEventFilter(this);
        connect(box, &QComboBox::currentIndexChanged, this, [this] { Snap(); });
    }

    m_zero = new QCheckBox(QStringLiteral("この月の各口座の開始残高をゼロにする"), this);
    m_zero->setObjectName(QStringLiteral("chkZeroBalances"));

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("設定する"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    QPushButton* helpButton = buttons->addButton(QStringLiteral("ヘルプ"), QDialogButtonBox::HelpRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(helpButton, &QPushButton::clicked, this, [help] {
        if (help)
            help->Open(96);
    });

    auto* pick = new QHBoxLayout;
    pick->addWidget(m_year);
    pick->addWidget(new QLabel(QStringLiteral("年"), this));
    pick->addWidget(m_month);
    pick->addWidget(new QLabel(QStringLiteral("月"), this));
    pick->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memo);
    layout->addLayout(pick);
    layout->addWidget(m_zero);
    layout->addWidget(buttons);
    // This runs after the connections are made, but Select blocks signals, so the first selection
    // does not start Snap.
    Select(range.earliest);
}

void TfrmStartYear::Select(TYearMonth month)
{
    // Blocking both boxes keeps Snap from re-entering itself through this call, and keeps the year
    // from snapping against the old month before the month is set.
    const QSignalBlocker yearBlocker(m_year);
    const QSignalBlocker monthBlocker(m_month);
    m_year->setCurrentIndex(m_year->findData(month.year));
    m_month->setCurrentIndex(month.month - 1);
}

TYearMonth TfrmStartYear::Chosen() const
{
    // This reads the item data, not the item texts.
    return m_range.Clamp({m_year->currentData().toInt(), m_month->currentData().toInt()});
}

bool TfrmStartYear::ZeroOpeningBalances() const
{
    return m_zero->isChecked();
}

void TfrmStartYear::Snap()
{
    const TYearMonth chosen = Chosen();
    // Only a pair that Clamp changed is written back; an in-range choice leaves the boxes as the
    // user set them.
    if (chosen.year != m_year->currentData().toInt() ||
        chosen.month != m_month->currentData().toInt())
        Select(chosen);
}

bool TfrmStartYear::eventFilter(QObject* watched, QEvent* event)
{
    // The lists are stepped with the arrow keys only; typing picks nothing.
    if ((watched == m_year || watched == m_month) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning true consumes the key press, so typed digits or letters never reach the box.
        if (key != Qt::Key_Up && key != Qt::Key_Down && key != Qt::Key_Tab &&
            key != Qt::Key_Backtab && key != Qt::Key_Escape && key != Qt::Key_Return &&
            key != Qt::Key_Enter)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace orza
