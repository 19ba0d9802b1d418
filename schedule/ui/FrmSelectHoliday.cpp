/*
 * Edits one holiday rule: a name and a kind, either a given date or the spring or autumn equinox;
 * a date is a month and a day, or a month with an order and a weekday, with optional first and
 * last years. LoadRule turns a stored rule into a HolidayDialogInput and copies it into the
 * controls, and Input reads the controls back into the same shape. accept keeps the dialog open
 * while ValidateHolidayInput reports an error. Every toggle of a kind, the weekday option or a
 * year box reruns UpdateEnabled.
 */
#include "schedule/ui/FrmSelectHoliday.h"

#include "platform/Prompts.h"
#include "schedule/DateCalc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace orza {

namespace {

// Item 0 is blank and item i reads i, so a combo's index is the number itself and 0 means unset.
QComboBox* NumberCombo(QWidget* parent, const char* name, int last, const char* suffix)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->addItem(QString());
    for (int i = 1; i <= last; ++i)
        combo->addItem(QString::number(i) + QString::fromUtf8(suffix));
    return combo;
}

} // namespace

TfrmSelectHoliday::TfrmSelectHoliday(QWidget* parent, Prompts* prompts, int currentYear)
    : QDialog(parent), m_prompts(prompts), m_currentYear(currentYear)
{
    setObjectName(QStringLiteral("frmSelectHoliday"));
    setWindowTitle(QStringLiteral("祝祭日の設定"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("edName"));
    form->addRow(QStringLiteral("祝日の名前"), m_name);
    layout->addLayout(form);

    // The three radios share a parent, so Qt keeps them mutually exclusive without a button group.
    m_specifyDate = new QRadioButton(QStringLiteral("日付を指定"), this);
    m_specifyDate->setObjectName(QStringLiteral("rdSpecifyDate"));
    m_spring = new QRadioButton(QStringLiteral("春分日"), this);
    m_spring->setObjectName(QStringLiteral("rdSpringEquinox"));
    m_autumn = new QRadioButton(QStringLiteral("秋分日"), this);
    m_autumn->setObjectName(QStringLiteral("rdAutumnEquinox"));
    m_specifyDate->setChecked(true);
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(m_specifyDate);
    kinds->addWidget(m_spring);
    kinds->addWidget(m_autumn);
    layout->addLayout(kinds);

    m_datePanel = new QWidget(this);
    m_datePanel->setObjectName(QStringLiteral("pnlSetDate"));
    auto* date = new QVBoxLayout(m_datePanel);
    auto* dayRow = new QHBoxLayout;
    m_month = NumberCombo(m_datePanel, "cmbMonth", 12, "");
    m_day = NumberCombo(m_datePanel, "cmbDay", 31, "");
    m_order = NumberCombo(m_datePanel, "cmbOrder", 5, "");
    m_dayOfWeek = new QComboBox(m_datePanel);
    m_dayOfWeek->setObjectName(QStringLiteral("cmbDayOfWeek"));
    // Blank first, so index n is the nth entry of WeekdayNames and 0 means no weekday.
    m_dayOfWeek->addItem(QString());
    for (const char* name : WeekdayNames)
        m_dayOfWeek->addItem(QString::fromUtf8(name));
    dayRow->addWidget(m_month);
    dayRow->addWidget(new QLabel(QStringLiteral("月"), m_datePanel));
    dayRow->addWidget(m_day);
    dayRow->addWidget(new QLabel(QStringLiteral("第"), m_datePanel));
    dayRow->addWidget(m_order);
    dayRow->addWidget(m_dayOfWeek);
    dayRow->addWidget(new QLabel(QStringLiteral("曜日"), m_datePanel));
    date->addLayout(dayRow);
    m_happyMonday = new QCheckBox(QStringLiteral("ハッピーマンデータイプの指定を行う"), m_datePanel);
    m_happyMonday->setObjectName(QStringLiteral("chkHappyMonday"));
    date->addWidget(m_happyMonday);
    m_hasStart = new QCheckBox(QStringLiteral("適用開始年を指定する"), m_datePanel);
    m_hasStart->setObjectName(QStringLiteral("chkStartYear"));
    m_startYear = new QSpinBox(m_datePanel);
    m_startYear->setObjectName(QStringLiteral("nedStartYear"));
    m_hasLast = new QCheckBox(QStringLiteral("適用終了年を指定する"), m_datePanel);
    m_hasLast->setObjectName(QStringLiteral("chkLastYear"));
    m_lastYear = new QSpinBox(m_datePanel);
    m_lastYear->setObjectName(QStringLiteral("nedLastYear"));
    for (QSpinBox* year : {m_startYear, m_lastYear}) {
        // 0 is the minimum and shows blank through the special value text, meaning no year.
        year->setRange(0, 9999);
        year->setSpecialValueText(QStringLiteral(" "));
    }
    auto* years = new QFormLayout;
    years->addRow(m_hasStart, m_startYear);
    years->addRow(m_hasLast, m_lastYear);
    date->addLayout(years);
    layout->addWidget(m_datePanel);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // UpdateEnabled runs on every toggle, on or off, including the toggles LoadRule makes.
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(m_specifyDate), static_cast<QAbstractButton*>(m_spring),
                                    static_cast<QAbstractButton*>(m_autumn), static_cast<QAbstractButton*>(m_happyMonday),
                                    static_cast<QAbstractButton*>(m_hasStart), static_cast<QAbstractButton*>(m_hasLast)})
        connect(button, &QAbstractButton::toggled, this, [this] { UpdateEnabled(); });
    UpdateEnabled();
}

void TfrmSelectHoliday::UpdateEnabled()
{
    // The date fields show only for 日付を指定; the equinox kinds use none of them.
    m_datePanel->setVisible(m_specifyDate->isChecked());
    const bool byWeekday = m_happyMonday->isChecked();
    // With ハッピーマンデー ticked, the day is swapped for order and weekday; the hidden combos keep their
    // values and Input still reads them.
    m_day->setVisible(!byWeekday);
    m_order->setVisible(byWeekday);
    m_dayOfWeek->setVisible(byWeekday);
    // A ticked year box with an empty field starts at this year.
    for (auto [box, year] : {std::pair{m_hasStart, m_startYear}, std::pair{m_hasLast, m_lastYear}}) {
        year->setEnabled(box->isChecked());
        // Example: ticking 適用開始年 with the field at 0 (blank) fills in m_currentYear; a year
        // already there is kept.
        if (box->isChecked() && year->value() == 0)
            year->setValue(m_currentYear);
    }
}

void TfrmSelectHoliday::LoadRule(const TBinaryDayListItem& rule)
{
    const HolidayDialogInput input = InputFromRule(rule);
    m_name->setText(QString::fromStdString(input.name));
    m_spring->setChecked(input.kind == HolidayDialogInput::Kind::Spring);
    m_autumn->setChecked(input.kind == HolidayDialogInput::Kind::Autumn);
    m_specifyDate->setChecked(input.kind == HolidayDialogInput::Kind::Date);
    // Values outside a combo's range go to index 0, the blank item; e.g. month 13 shows no month.
    const auto index = [](int value, int last) { return value >= 1 && value <= last ? value : 0; };
    m_month->setCurrentIndex(index(input.month, 12));
    m_day->setCurrentIndex(index(input.day, 31));
    m_order->setCurrentIndex(index(input.order, 5));
    m_dayOfWeek->setCurrentIndex(index(input.dayOfWeek, 7));
    m_happyMonday->setChecked(input.byWeekday);
    // The years are set before the boxes are ticked, so the UpdateEnabled run by the tick sees the
    // loaded year and fills in the current year only when none was stored.
    m_startYear->setValue(input.hasStartYear ? input.startYear : 0);
    m_lastYear->setValue(input.hasLastYear ? input.lastYear : 0);
    m_hasStart->setChecked(input.hasStartYear);
    m_hasLast->setChecked(input.hasLastYear);
    UpdateEnabled();
}

HolidayDialogInput TfrmSelectHoliday::Input() const
{
    HolidayDialogInput input;
    input.name = m_name->text().toStdString();
    input.kind = m_spring->isChecked()   ? HolidayDialogInput::Kind::Spring
                 : m_autumn->isChecked() ? HolidayDialogInput::Kind::Autumn
                                         : HolidayDialogInput::Kind::Date;
    // The combo indexes are the numbers themselves, 0 where blank.
    input.month = m_month->currentIndex();
    input.day = m_day->currentIndex();
    input.byWeekday = m_happyMonday->isChecked();
    input.order = m_order->currentIndex();
    input.dayOfWeek = m_dayOfWeek->currentIndex();
    // A ticked box with year 0 counts as no year; the year value is returned either way.
    input.hasStartYear = m_hasStart->isChecked() && m_startYear->value() > 0;
    input.startYear = m_startYear->value();
    input.hasLastYear = m_hasLast->isChecked() && m_lastYear->value() > 0;
    input.lastYear = m_lastYear->value();
    return input;
}

void TfrmSelectHoliday::accept()
{
    // Replaces OK's default: while the input has an error the dialog stays open, showing the error
    // when Prompts is set and staying silently open without it.
    const std::string error = ValidateHolidayInput(Input());
    if (!error.empty()) {
        if (m_prompts)
            m_prompts->MessageDialog(error, MsgType::Error, Btn::OK, 0, 50);
        return;
    }
    QDialog::accept();
}

} // namespace orza
