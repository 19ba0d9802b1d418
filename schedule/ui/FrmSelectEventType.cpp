/*
 * Lets the user edit one recurrence rule: three kinds (every month, every several months, daily or
 * weekly), each with its own choices, plus an optional shift off 土・日・祝日. LoadRule copies a rule
 * into the controls while m_loading silences Compose, then keeps that rule as m_rule. After that,
 * every radio turning on and every spin or combo change runs Compose, which rewrites m_rule from
 * the checked controls, updates which controls are enabled and shows Describe of the rule. The two
 * month kinds share one layout through MonthChoices, which BuildMonthGroup fills twice.
 */
#include "schedule/ui/FrmSelectEventType.h"

#include "platform/Help.h"
#include "schedule/Recurrence.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace orza {

namespace {

constexpr int kHelpContext = 48;
// Stored as TargetDay for 毎月月末; LoadMonthChoices reads any TargetDay above 31 back as month end.
constexpr int kMonthEnd = 99;

// Order matters: index 0 is Sunday and 6 is Saturday, so index + 1 is the 1-based day of week
// written to the rule, and WeekendChosen tests indexes 0 and 6.
const QStringList kWeekdays {QStringLiteral("日曜日"), QStringLiteral("月曜日"), QStringLiteral("火曜日"),
    QStringLiteral("水曜日"), QStringLiteral("木曜日"), QStringLiteral("金曜日"), QStringLiteral("土曜日")};

// Starts on the first item, so a new combo always has a selection that Compose can turn into index
// + 1.
QComboBox* Combo(QWidget* parent, const QString& name, const QStringList& items)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems(items);
    combo->setCurrentIndex(0);
    return combo;
}

QSpinBox* Spin(QWidget* parent, const QString& name, int low, int high, int value)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(name);
    spin->setRange(low, high);
    spin->setValue(value);
    return spin;
}

QRadioButton* Radio(QWidget* parent, const QString& name, const QString& caption)
{
    auto* radio = new QRadioButton(caption, parent);
    radio->setObjectName(name);
    return radio;
}

// Combo index of a 1-based value, clamped to the list.
int IndexOf(const QComboBox* combo, int value)
{
    // A rule value of 0 or below selects the first item, and one past the end selects the last;
    // e.g. TargetWeek 5 on the four-item 毎月 week list (no 最終週) gives index 3, 第４週.
    return std::clamp(value - 1, 0, combo->count() - 1);
}

} // namespace

TFrmSelectEventType::TFrmSelectEventType(QWidget* parent, Help* help) : QDialog(parent), m_help(help)
{
    setObjectName(QStringLiteral("FrmSelectEventType"));
    setWindowTitle(QStringLiteral("イベントタイプの選択"));
    auto* layout = new QVBoxLayout(this);

    // This group keeps the three kinds exclusive; the choices inside each kind's box have their
    // own group.
    auto* kinds = new QButtonGroup(this);
    m_everyMonth = Radio(this, QStringLiteral("rbEveryMonth"), QStringLiteral("毎月行うタイプの記入"));
    // Only the several-months group gets 最終週 in its week list.
    m_grpEveryMonth = BuildMonthGroup(QStringLiteral("EM"), QStringLiteral("grpEveryMonth"), m_em, false);
    m_everySeveralMonths =
        Radio(this, QStringLiteral("rbEverySeveralMonth"), QStringLiteral("数ヶ月に一度行うタイプ"));
    m_grpEverySeveralMonths =
        BuildMonthGroup(QStringLiteral("ESM"), QStringLiteral("grpEverySeveralMonths"), m_esm, true);
    m_dailyWeekly =
        Radio(this, QStringLiteral("rbDailyWeekly"), QStringLiteral("日ごと、週ごとに行うタイプ"));
    for (QRadioButton* kind : {m_everyMonth, m_everySeveralMonths, m_dailyWeekly})
        kinds->addButton(kind);

    m_grpDailyWeekly = new QGroupBox(this);
    m_grpDailyWeekly->setObjectName(QStringLiteral("grpDailyWeekly"));
    {
        auto* grid = new QGridLayout(m_grpDailyWeekly);
        auto* choices = new QButtonGroup(m_grpDailyWeekly);
        m_dwEveryDay = Radio(m_grpDailyWeekly, QStringLiteral("rbDW_EveryDay"), QStringLiteral("毎日"));
        m_dwEverySeveralDays = Radio(m_grpDailyWeekly, QStringLiteral("rbDW_EverySeveralDays"), QString());
        // Minimum 2, since an interval of 1 is the separate 毎日 choice (and 毎週 for weeks).
        m_dwDays = Spin(m_grpDailyWeekly, QStringLiteral("spnDW_EverySeveralDays"), 2, 10000, 2);
        m_dwEveryWeek = Radio(m_grpDailyWeekly, QStringLiteral("rbDW_EveryWeek"), QStringLiteral("毎週"));
        m_dwEveryWeekDay = Combo(m_grpDailyWeekly, QStringLiteral("cmbDW_EveryWeek"), kWeekdays);
        m_dwEverySeveralWeeks = Radio(m_grpDailyWeekly, QStringLiteral("rbDW_EverySeveralWeeks"), QString());
        m_dwWeeks = Spin(m_grpDailyWeekly, QStringLiteral("spnDW_EverySeveralWeeks"), 2, 10000, 2);
        m_dwEverySeveralWeeksDay =
            Combo(m_grpDailyWeekly, QStringLiteral("cmbDW_EverySeveralWeeks"), kWeekdays);
        for (QRadioButton* choice :
            {m_dwEveryDay, m_dwEverySeveralDays, m_dwEveryWeek, m_dwEverySeveralWeeks})
            choices->addButton(choice);
        grid->addWidget(m_dwEveryDay, 0, 0);
        grid->addWidget(m_dwEverySeveralDays, 1, 0);
        grid->addWidget(m_dwDays, 1, 1);
        grid->addWidget(new QLabel(QStringLiteral("日に一度"), m_grpDailyWeekly), 1, 2);
        grid->addWidget(m_dwEveryWeek, 2, 0);
        grid->addWidget(m_dwEveryWeekDay, 2, 1);
        grid->addWidget(m_dwEverySeveralWeeks, 3, 0);
        grid->addWidget(m_dwWeeks, 3, 1);
        grid->addWidget(new QLabel(QStringLiteral("週間ごとの"), m_grpDailyWeekly), 3, 2);
        grid->addWidget(m_dwEverySeveralWeeksDay, 3, 3);
        // Touching a spin or combo checks the radio it belongs to, so the value just edited is the
        // one Compose reads. These links are made before the generic Compose links below, so the
        // radio is already checked when Compose runs.
        connect(m_dwDays, &QSpinBox::valueChanged, this, [this] { m_dwEverySeveralDays->setChecked(true); });
        connect(m_dwEveryWeekDay, &QComboBox::currentIndexChanged, this,
            [this] { m_dwEveryWeek->setChecked(true); });
        connect(
            m_dwWeeks, &QSpinBox::valueChanged, this, [this] { m_dwEverySeveralWeeks->setChecked(true); });
        connect(m_dwEverySeveralWeeksDay, &QComboBox::currentIndexChanged, this,
            [this] { m_dwEverySeveralWeeks->setChecked(true); });
        // Default choice, so the box always has a checked radio; it is set before the Compose
        // links exist, so it triggers nothing.
        m_dwEveryDay->setChecked(true);
    }

    layout->addWidget(m_everyMonth);
    layout->addWidget(m_grpEveryMonth);
    auto* severalRow = new QHBoxLayout;
    severalRow->addWidget(m_everySeveralMonths);
    // Range 2..31; LoadRule's setValue clamps a TargetMonth outside it.
    m_esmMonths = Spin(this, QStringLiteral("spnESM_Months"), 2, 31, 2);
    severalRow->addWidget(m_esmMonths);
    severalRow->addStretch();
    layout->addLayout(severalRow);
    layout->addWidget(m_grpEverySeveralMonths);
    layout->addWidget(m_dailyWeekly);
    layout->addWidget(m_grpDailyWeekly);

    m_holidayShift = new QCheckBox(QStringLiteral("その日が土・日・祝日の場合、記入日をずらす"), this);
    m_holidayShift->setObjectName(QStringLiteral("chkHolidayShift"));
    auto* shifts = new QButtonGroup(this);
    m_shiftBefore =
        Radio(this, QStringLiteral("rbHS_Before"), QStringLiteral("前の日以前の一番近い平日にずらす"));
    m_shiftAfter =
        Radio(this, QStringLiteral("rbHS_After"), QStringLiteral("次の日以降の一番近い平日にずらす"));
    shifts->addButton(m_shiftBefore);
    shifts->addButton(m_shiftAfter);
    m_shiftBefore->setChecked(true);
    layout->addWidget(m_holidayShift);
    layout->addWidget(m_shiftBefore);
    layout->addWidget(m_shiftAfter);

    m_current = new QLabel(this);
    m_current->setObjectName(QStringLiteral("lblCurrentSetting"));
    layout->addWidget(m_current);

    auto* buttons = new QHBoxLayout;
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("BtnOK"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    m_cancel->setObjectName(QStringLiteral("BtnCancel"));
    m_helpButton = new QPushButton(QStringLiteral("ヘルプ"), this);
    m_helpButton->setObjectName(QStringLiteral("BtnHelp"));
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_helpButton);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_helpButton, &QPushButton::clicked, this, [this] {
        if (m_help)
            m_help->Open(kHelpContext);
    });

    connect(m_esmMonths, &QSpinBox::valueChanged, this, [this] { m_everySeveralMonths->setChecked(true); });
    // Every radio button, spin and combo box makes the rule follow.
    for (QRadioButton* radio : findChildren<QRadioButton*>())
        connect(radio, &QRadioButton::toggled, this, [this](bool on) {
            // Only the radio turning on composes; the one turning off also fires but is skipped,
            // so each switch composes once.
            if (on)
                Compose();
        });
    // findChildren searches recursively, so the spins and combos inside the group boxes are
    // included; a change in an unchecked kind still composes, but Compose reads only the checked
    // kind.
    for (QSpinBox* spin : findChildren<QSpinBox*>())
        connect(spin, &QSpinBox::valueChanged, this, [this] { Compose(); });
    for (QComboBox* combo : findChildren<QComboBox*>())
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { Compose(); });
    connect(m_holidayShift, &QCheckBox::toggled, this, [this] { Compose(); });

    // Fills the controls from a default-constructed rule and makes it m_rule, so Rule() holds a
    // rule even if the owner never calls LoadRule.
    LoadRule(TORZA_EventType {});
}

// c is a member (m_em or m_esm), so the pointers stored in it outlive this call.
QGroupBox* TFrmSelectEventType::BuildMonthGroup(
    const QString& prefix, const QString& groupName, MonthChoices& c, bool lastWeek)
{
    auto* group = new QGroupBox(this);
    group->setObjectName(groupName);
    auto* grid = new QGridLayout(group);
    auto* choices = new QButtonGroup(group);
    // Builds object names from the prefix, e.g. prefix "ESM" with "cmb" and "DayOfWeek" gives
    // "cmbESM_DayOfWeek".
    const auto name = [&prefix](const char* kind, const char* rest) {
        return QString::fromLatin1(kind) + prefix + QStringLiteral("_") + QString::fromLatin1(rest);
    };
    c.day = Radio(group, name("rb", "Day"), QStringLiteral("日付を直接指定："));
    c.daySpin = Spin(group, name("spn", "Day"), 1, 31, 1);
    c.endOfMonth = Radio(group, name("rb", "EndOfMonth"), QStringLiteral("毎月月末"));
    c.weekAndDay = Radio(group, name("rb", "WeekAndDayOfWeek"), QStringLiteral("週と曜日で指定："));
    QStringList weeks {QStringLiteral("第１週"), QStringLiteral("第２週"), QStringLiteral("第３週"),
        QStringLiteral("第４週")};
    if (lastWeek)
        weeks << QStringLiteral("最終週");
    c.weekNth = Combo(group, name("cmb", "WeekAndDayOfWeekNth"), weeks);
    c.weekWeekday = Combo(group, name("cmb", "WeekAndDayOfWeek"), kWeekdays);
    c.nthDay = Radio(group, name("rb", "DayOfWeek"), QStringLiteral("曜日で指定："));
    // Unlike the week list, the nth list has 最終 as its fifth item in both groups.
    c.nthNth = Combo(group, name("cmb", "DayOfWeekNth"),
        {QStringLiteral("第１"), QStringLiteral("第２"), QStringLiteral("第３"), QStringLiteral("第４"),
            QStringLiteral("最終")});
    c.nthWeekday = Combo(group, name("cmb", "DayOfWeek"), kWeekdays);
    for (QRadioButton* choice : {c.day, c.endOfMonth, c.weekAndDay, c.nthDay})
        choices->addButton(choice);
    grid->addWidget(c.day, 0, 0);
    grid->addWidget(c.daySpin, 0, 1);
    grid->addWidget(c.endOfMonth, 1, 0);
    grid->addWidget(c.weekAndDay, 2, 0);
    grid->addWidget(c.weekNth, 2, 1);
    grid->addWidget(c.weekWeekday, 2, 2);
    grid->addWidget(c.nthDay, 3, 0);
    grid->addWidget(c.nthNth, 3, 1);
    grid->addWidget(c.nthWeekday, 3, 2);
    c.day->setChecked(true);

    // The lambdas capture copies of the radio pointers rather than c.
    QRadioButton* day = c.day;
    QRadioButton* weekAndDay = c.weekAndDay;
    QRadioButton* nthDay = c.nthDay;
    connect(c.daySpin, &QSpinBox::valueChanged, this, [day] { day->setChecked(true); });
    connect(c.weekNth, &QComboBox::currentIndexChanged, this, [weekAndDay] { weekAndDay->setChecked(true); });
    connect(
        c.weekWeekday, &QComboBox::currentIndexChanged, this, [weekAndDay] { weekAndDay->setChecked(true); });
    connect(c.nthNth, &QComboBox::currentIndexChanged, this, [nthDay] { nthDay->setChecked(true); });
    connect(c.nthWeekday, &QComboBox::currentIndexChanged, this, [nthDay] { nthDay->setChecked(true); });
    return group;
}

// TargetDay picks the choice: above 31 is month end, 1..31 a fixed date, and 0 or less a weekday
// choice whose kind depends on NthDayOfWeekMode. Example: TargetDay 0, TargetWeek 2,
// TargetDayOfWeek 6 with nth mode on checks 曜日で指定 with 第２ and 金曜日.
void TFrmSelectEventType::LoadMonthChoices(MonthChoices& c, const TORZA_EventType& rule)
{
    if (rule.TargetDay() > 31) {
        c.endOfMonth->setChecked(true);
    } else if (rule.TargetDay() >= 1) {
        c.daySpin->setValue(rule.TargetDay());
        c.day->setChecked(true);
    } else if (rule.NthDayOfWeekMode()) {
        // The combos are set before the radio; their change handlers check the radio as well, and
        // m_loading keeps Compose from running in between.
        c.nthNth->setCurrentIndex(IndexOf(c.nthNth, rule.TargetWeek()));
        c.nthWeekday->setCurrentIndex(IndexOf(c.nthWeekday, rule.TargetDayOfWeek()));
        c.nthDay->setChecked(true);
    } else {
        c.weekNth->setCurrentIndex(IndexOf(c.weekNth, rule.TargetWeek()));
        c.weekWeekday->setCurrentIndex(IndexOf(c.weekWeekday, rule.TargetDayOfWeek()));
        c.weekAndDay->setChecked(true);
    }
}

void TFrmSelectEventType::LoadRule(const TORZA_EventType& rule)
{
    // From here to the end, the toggles and value changes below compose nothing, so a half-loaded
    // set of controls cannot overwrite the rule.
    m_loading = true;
    if (rule.MonthlyEvent()) {
        // A month interval of 1 is 毎月; any other value goes to 数ヶ月, with the spin clamping it to
        // 2..31.
        if (rule.TargetMonth() == 1) {
            m_everyMonth->setChecked(true);
            LoadMonthChoices(m_em, rule);
        } else {
            m_esmMonths->setValue(rule.TargetMonth());
            m_everySeveralMonths->setChecked(true);
            LoadMonthChoices(m_esm, rule);
        }
    } else {
        m_dailyWeekly->setChecked(true);
        if (rule.DailyEvent()) {
            // Interval 1 is 毎日; any other value goes to the spin, whose minimum of 2 raises 0 or
            // less to 2.
            if (rule.TargetDay() == 1) {
                m_dwEveryDay->setChecked(true);
            } else {
                m_dwDays->setValue(rule.TargetDay());
                m_dwEverySeveralDays->setChecked(true);
            }
        } else if (rule.TargetWeek() == 1) {
            m_dwEveryWeekDay->setCurrentIndex(IndexOf(m_dwEveryWeekDay, rule.TargetDayOfWeek()));
            m_dwEveryWeek->setChecked(true);
        } else {
            m_dwWeeks->setValue(rule.TargetWeek());
            m_dwEverySeveralWeeksDay->setCurrentIndex(
                IndexOf(m_dwEverySeveralWeeksDay, rule.TargetDayOfWeek()));
            m_dwEverySeveralWeeks->setChecked(true);
        }
    }
    // Any nonzero direction ticks the box; a positive one picks after, and zero or negative picks
    // before, so before is also shown when there is no shift.
    m_holidayShift->setChecked(rule.ShiftDirection() != 0);
    (rule.ShiftDirection() > 0 ? m_shiftAfter : m_shiftBefore)->setChecked(true);
    m_loading = false;
    // The rule kept is the one given, not one rebuilt from the controls, so values the controls
    // clamped stay as given until a control change runs Compose.
    m_rule = rule;
    UpdateEnabled();
    ShowRule();
}

// Sets the monthly flags and the fields of the checked choice, leaving TargetMonth to Compose; the
// date and month-end choices leave TargetDayOfWeek and NthDayOfWeekMode unchanged.
void TFrmSelectEventType::WriteMonthChoices(const MonthChoices& c)
{
    m_rule.SetMonthlyEvent(true);
    m_rule.SetWeeklyEvent(false);
    m_rule.SetDailyEvent(false);
    if (c.day->isChecked() || c.endOfMonth->isChecked()) {
        m_rule.SetTargetWeek(0);
        m_rule.SetTargetDay(c.day->isChecked() ? c.daySpin->value() : kMonthEnd);
    } else if (c.weekAndDay->isChecked()) {
        m_rule.SetTargetDay(0);
        // Indexes are 0-based: 第３週 and 水曜日 write week 3 and day of week 4.
        m_rule.SetTargetWeek(c.weekNth->currentIndex() + 1);
        m_rule.SetTargetDayOfWeek(c.weekWeekday->currentIndex() + 1);
        m_rule.SetNthDayOfWeekMode(false);
    } else {
        m_rule.SetTargetDay(0);
        // 最終 is index 4, so it writes week 5 with nth mode on.
        m_rule.SetTargetWeek(c.nthNth->currentIndex() + 1);
        m_rule.SetTargetDayOfWeek(c.nthWeekday->currentIndex() + 1);
        m_rule.SetNthDayOfWeekMode(true);
    }
}

// Rebuilds m_rule in place, so any field the checked choice does not set keeps its earlier value.
void TFrmSelectEventType::Compose()
{
    if (m_loading)
        return;
    if (m_everyMonth->isChecked()) {
        WriteMonthChoices(m_em);
        m_rule.SetTargetMonth(1);
    } else if (m_everySeveralMonths->isChecked()) {
        WriteMonthChoices(m_esm);
        m_rule.SetTargetMonth(m_esmMonths->value());
    } else {
        m_rule.SetMonthlyEvent(false);
        m_rule.SetTargetMonth(0);
        if (m_dwEveryDay->isChecked() || m_dwEverySeveralDays->isChecked()) {
            m_rule.SetWeeklyEvent(false);
            m_rule.SetTargetWeek(0);
            m_rule.SetDailyEvent(true);
            m_rule.SetTargetDay(m_dwEveryDay->isChecked() ? 1 : m_dwDays->value());
        } else {
            const bool every = m_dwEveryWeek->isChecked();
            m_rule.SetWeeklyEvent(true);
            m_rule.SetDailyEvent(false);
            // A weekly rule names no day of the month.
            m_rule.SetTargetDay(0);
            m_rule.SetTargetWeek(every ? 1 : m_dwWeeks->value());
            m_rule.SetTargetDayOfWeek(
                (every ? m_dwEveryWeekDay : m_dwEverySeveralWeeksDay)->currentIndex() + 1);
        }
    }
    // Runs before the shift is set, so the shift controls' enabled state already matches the new
    // choice.
    UpdateEnabled();
    // A Sunday or Saturday choice forces direction 0 even if the box stays ticked; otherwise after
    // gives 1 and before -1.
    if (WeekendChosen() || !m_holidayShift->isChecked())
        m_rule.SetShiftDirection(0);
    else
        m_rule.SetShiftDirection(m_shiftAfter->isChecked() ? 1 : -1);
    ShowRule();
}

// Only the week-and-day and nth-weekday choices name a weekday; a fixed date or month end never
// counts.
bool TFrmSelectEventType::WeekendChosen() const
{
    const auto weekend = [](const QComboBox* weekday) {
        return weekday->currentIndex() == 0 || weekday->currentIndex() == 6;
    };
    const auto monthWeekend = [&weekend](const MonthChoices& c) {
        return (c.weekAndDay->isChecked() && weekend(c.weekWeekday))
            || (c.nthDay->isChecked() && weekend(c.nthWeekday));
    };
    if (m_everyMonth->isChecked())
        return monthWeekend(m_em);
    if (m_everySeveralMonths->isChecked())
        return monthWeekend(m_esm);
    return (m_dwEveryWeek->isChecked() && weekend(m_dwEveryWeekDay))
        || (m_dwEverySeveralWeeks->isChecked() && weekend(m_dwEverySeveralWeeksDay));
}

void TFrmSelectEventType::UpdateEnabled()
{
    // Only the checked kind's box is enabled; m_esmMonths sits outside its box, so it is switched
    // on its own.
    const bool month = m_everyMonth->isChecked();
    const bool several = m_everySeveralMonths->isChecked();
    const bool daily = m_dailyWeekly->isChecked();
    m_grpEveryMonth->setEnabled(month);
    m_grpEverySeveralMonths->setEnabled(several);
    m_esmMonths->setEnabled(several);
    m_grpDailyWeekly->setEnabled(daily);
    // A disabled box keeps its ticked state; Compose writes direction 0 in that case.
    const bool shiftable = !WeekendChosen();
    m_holidayShift->setEnabled(shiftable);
    // The direction radios need both a shiftable choice and a ticked box.
    m_shiftBefore->setEnabled(shiftable && m_holidayShift->isChecked());
    m_shiftAfter->setEnabled(shiftable && m_holidayShift->isChecked());
}

void TFrmSelectEventType::ShowRule()
{
    m_current->setText(QString::fromStdString(Describe(m_rule)));
}

} // namespace orza
