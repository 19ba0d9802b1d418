#pragma once
// The card dialog: the basic settings of a card (name, closing and payment
// days, day-off shift, payment account, limit) and the details (instalment
// fee rate, revolving by default, disabled, automatic revolving payments,
// the revolving terms).

#ifndef Q_MOC_RUN
#include "credit/CardPage.h"
#endif

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace orza {

class Help;
class Prompts;
class TORZA_Book;

class TfrmCreditCardEdit final : public QDialog {
    Q_OBJECT

public:
    TfrmCreditCardEdit(QWidget* parent, TORZA_Book& book, const CardSettings& settings, const QString& title,
                       Prompts* prompts, Help* help);

    // The settings as edited; valid after the dialog was accepted.
    const CardSettings& Settings() const { return m_settings; }

    QLineEdit* NameField() const { return m_edCardName; }
    QComboBox* CloseDay() const { return m_cmbCardLastDay; }
    QComboBox* PaymentMonth() const { return m_cmbCardDownMonth; }
    QComboBox* PaymentDay() const { return m_cmbCardDownDay; }
    QCheckBox* AvoidHoliday() const { return m_cbCAvoidHoliday; }
    QRadioButton* Before() const { return m_rbCBefore; }
    QRadioButton* After() const { return m_rbCAfter; }
    QComboBox* Account() const { return m_cmbCardBank; }
    QLineEdit* Limit() const { return m_edCardLimit; }
    QDoubleSpinBox* InstalmentRate() const { return m_sedInstallmentHandlingFeeRate; }
    QCheckBox* RevolvingByDefault() const { return m_chkRevoByDefault; }
    QCheckBox* Disable() const { return m_chkDisableCreditCard; }
    QCheckBox* AutoRevolving() const { return m_chkAutoRevoPayment; }
    QPushButton* RevolvingLink() const { return m_revoLink; }
    QPushButton* DoneButton() const { return m_done; }

    // Opens the revolving settings; a test replaces it to script the dialog.
    using RevoDialog = std::function<bool(TORZA_RevoInfo& terms, const QString& mark)>;
    void SetRevoDialog(RevoDialog dialog) { m_revoDialog = std::move(dialog); }

private:
    void UpdateDone();
    void Done();
    void OpenRevolving();
    QString AccountMark() const;

    TORZA_Book& m_book;
    CardSettings m_settings;
    Prompts* m_prompts;
    Help* m_help;
    RevoDialog m_revoDialog;
    QLineEdit* m_edCardName = nullptr;
    QComboBox* m_cmbCardLastDay = nullptr;
    QComboBox* m_cmbCardDownMonth = nullptr;
    QComboBox* m_cmbCardDownDay = nullptr;
    QCheckBox* m_cbCAvoidHoliday = nullptr;
    QRadioButton* m_rbCBefore = nullptr;
    QRadioButton* m_rbCAfter = nullptr;
    QComboBox* m_cmbCardBank = nullptr;
    QLineEdit* m_edCardLimit = nullptr;
    QDoubleSpinBox* m_sedInstallmentHandlingFeeRate = nullptr;
    QCheckBox* m_chkRevoByDefault = nullptr;
    QCheckBox* m_chkDisableCreditCard = nullptr;
    QCheckBox* m_chkAutoRevoPayment = nullptr;
    QPushButton* m_revoLink = nullptr;
    QPushButton* m_done = nullptr;
};

} // namespace orza
