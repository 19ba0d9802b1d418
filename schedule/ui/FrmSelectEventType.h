#pragma once
// The rule dialog of the automatic entries ("イベントタイプの選択"): on
// which days a template writes its entries and whether a day off moves them.

#ifndef Q_MOC_RUN
#include "core/OrzaEventType.h"
#endif

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace orza {

class Help;

class TFrmSelectEventType final : public QDialog {
    Q_OBJECT

public:
    // Opens on the default rule; help may be null.
    TFrmSelectEventType(QWidget* parent, Help* help);

    // Selects the kind and choice of the rule and edits a copy of it.
    void LoadRule(const TORZA_EventType& rule);
    // The edited rule; the owner copies it when the dialog closed with OK.
    const TORZA_EventType& Rule() const { return m_rule; }
    // Describe of the edited rule.
    QLabel* CurrentSetting() const { return m_current; }

private:
    // One group's choices: every month and every several months share them.
    struct MonthChoices {
        QRadioButton* day = nullptr;
        QSpinBox* daySpin = nullptr;
        QRadioButton* endOfMonth = nullptr;
        QRadioButton* weekAndDay = nullptr;
        QComboBox* weekNth = nullptr;
        QComboBox* weekWeekday = nullptr;
        QRadioButton* nthDay = nullptr;
        QComboBox* nthNth = nullptr;
        QComboBox* nthWeekday = nullptr;
    };

    QGroupBox* BuildMonthGroup(
        const QString& prefix, const QString& groupName, MonthChoices& choices, bool lastWeek);
    void LoadMonthChoices(MonthChoices& choices, const TORZA_EventType& rule);
    void WriteMonthChoices(const MonthChoices& choices);
    // Whether the chosen choice fixes Sunday or Saturday.
    bool WeekendChosen() const;
    // The controls changed: the rule follows them.
    void Compose();
    void UpdateEnabled();
    void ShowRule();

    Help* m_help;
    TORZA_EventType m_rule;
    bool m_loading = false;

    QRadioButton* m_everyMonth = nullptr;
    QRadioButton* m_everySeveralMonths = nullptr;
    QRadioButton* m_dailyWeekly = nullptr;
    QGroupBox* m_grpEveryMonth = nullptr;
    QGroupBox* m_grpEverySeveralMonths = nullptr;
    QGroupBox* m_grpDailyWeekly = nullptr;
    MonthChoices m_em;
    MonthChoices m_esm;
    QSpinBox* m_esmMonths = nullptr;
    QRadioButton* m_dwEveryDay = nullptr;
    QRadioButton* m_dwEverySeveralDays = nullptr;
    QSpinBox* m_dwDays = nullptr;
    QRadioButton* m_dwEveryWeek = nullptr;
    QComboBox* m_dwEveryWeekDay = nullptr;
    QRadioButton* m_dwEverySeveralWeeks = nullptr;
    QSpinBox* m_dwWeeks = nullptr;
    QComboBox* m_dwEverySeveralWeeksDay = nullptr;
    QCheckBox* m_holidayShift = nullptr;
    QRadioButton* m_shiftBefore = nullptr;
    QRadioButton* m_shiftAfter = nullptr;
    QLabel* m_current = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_helpButton = nullptr;
};

} // namespace orza
