#pragma once
// The revolving repayment dialog ("リボ払いの返済記入"): a new voluntary
// repayment, or new amounts for an automatic or voluntary revolving payment.

#ifndef Q_MOC_RUN
#include "credit/Repayment.h"
#endif

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orza {

class Help;
class Prompts;
class TORZA_Book;

class TFrmCreditReimburse final : public QDialog {
    Q_OBJECT

public:
    // now: the moment stamped into the description when the dialog writes.
    TFrmCreditReimburse(QWidget* parent, TORZA_Book& book, const RepaymentForm& form, double now, Prompts* prompts,
                        Help* help);

    // The entry written on OK; null before.
    TORZA_Item* Written() const { return m_written; }
    const RepaymentForm& Form() const { return m_form; }

    QDateEdit* Date() const { return m_dtpDate; }
    QComboBox* Card() const { return m_cmbTargetCard; }
    QComboBox* AccountFrom() const { return m_cmbAccountFrom; }
    QLineEdit* Principal() const { return m_sedAmount; }
    QLineEdit* Fee() const { return m_sedHandlingFee; }
    QLineEdit* BalanceDue() const { return m_seRevoBalanceDue; }
    QLabel* Total() const { return m_lblTotal; }
    QLabel* RevolvingBalance() const { return m_lblRevoBalance; }
    QPushButton* OkButton() const { return m_ok; }

private:
    void ReadFields();
    void Update();
    void Accept();

    TORZA_Book& m_book;
    RepaymentForm m_form;
    double m_now;
    Prompts* m_prompts;
    Help* m_help;
    TORZA_Item* m_written = nullptr;
    QDateEdit* m_dtpDate = nullptr;
    QComboBox* m_cmbTargetCard = nullptr;
    QComboBox* m_cmbAccountFrom = nullptr;
    QLineEdit* m_sedAmount = nullptr;
    QLineEdit* m_sedHandlingFee = nullptr;
    QLineEdit* m_seRevoBalanceDue = nullptr;
    QLabel* m_lblTotal = nullptr;
    QLabel* m_lblRevoBalance = nullptr;
    QPushButton* m_ok = nullptr;
};

} // namespace orza
