#pragma once
// The rule dialog of the holiday page ("祝祭日の設定").

#include "schedule/HolidayPageText.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QWidget;

namespace orza {

class Prompts;

class TfrmSelectHoliday final : public QDialog {
    Q_OBJECT
public:
    // currentYear fills an empty year field whose box is ticked.
    TfrmSelectHoliday(QWidget* parent, Prompts* prompts, int currentYear);

    void LoadRule(const TBinaryDayListItem& rule);
    // The rule the fields make; valid after the dialog closed with OK.
    TBinaryDayListItem Rule() const { return RuleFromInput(Input()); }
    HolidayDialogInput Input() const;

    void accept() override;

private:
    void UpdateEnabled();

    Prompts* m_prompts;
    int m_currentYear;
    QLineEdit* m_name = nullptr;
    QRadioButton* m_specifyDate = nullptr;
    QRadioButton* m_spring = nullptr;
    QRadioButton* m_autumn = nullptr;
    QWidget* m_datePanel = nullptr;
    QComboBox* m_month = nullptr;
    QComboBox* m_day = nullptr;
    QCheckBox* m_happyMonday = nullptr;
    QComboBox* m_order = nullptr;
    QComboBox* m_dayOfWeek = nullptr;
    QCheckBox* m_hasStart = nullptr;
    QSpinBox* m_startYear = nullptr;
    QCheckBox* m_hasLast = nullptr;
    QSpinBox* m_lastYear = nullptr;
};

} // namespace orza
