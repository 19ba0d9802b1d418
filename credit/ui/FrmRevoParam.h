#pragma once
// The revolving settings dialog ("リボ設定"): the payment plan, the method,
// the fee settings and the period they apply to.

#ifndef Q_MOC_RUN
#include "core/OrzaRevoTerms.h"
#endif

#include <QDialog>

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace orza {

class Prompts;

class TFrmRevoParam final : public QDialog {
    Q_OBJECT

public:
    // mark: the currency mark put in front of the unit labels.
    TFrmRevoParam(QWidget* parent, const TORZA_RevoInfo& terms, const QString& mark, Prompts* prompts);

    // The terms as edited; valid after the dialog was accepted.
    const TORZA_RevoInfo& Terms() const { return m_terms; }

    QRadioButton* FixButton() const { return m_rbFix; }
    QRadioButton* SlideButton() const { return m_rbSlide; }
    QLineEdit* AmountField(const char* name) const;
    QDoubleSpinBox* YearlyRate() const { return m_seYearlyRate; }
    QLabel* MonthlyRate() const { return m_lblMonthlyRate; }
    QComboBox* FreeTerm() const { return m_cmbNoHandlingFeeTerm; }
    QComboBox* DailyMonthly() const { return m_cmbDailyMonthly; }
    QPushButton* OkButton() const { return m_ok; }

private:
    void Accept();
    void UpdateMonthlyRate();

    TORZA_RevoInfo m_terms;
    Prompts* m_prompts;
    QRadioButton* m_rbFix = nullptr;
    QRadioButton* m_rbSlide = nullptr;
    QRadioButton* m_rbGankinTeigaku = nullptr;
    QRadioButton* m_rbGanriTeigaku = nullptr;
    QComboBox* m_cmbNoHandlingFeeTerm = nullptr;
    QComboBox* m_cmbDailyMonthly = nullptr;
    QDoubleSpinBox* m_seYearlyRate = nullptr;
    QLabel* m_lblMonthlyRate = nullptr;
    QRadioButton* m_rbEntire = nullptr;
    QRadioButton* m_rbApplyFrom = nullptr;
    QDateEdit* m_dtpApplyFrom = nullptr;
    QPushButton* m_ok = nullptr;
};

} // namespace orza
