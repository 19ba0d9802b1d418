#pragma once
// The payment method dialog ("支払い方式の選択") of one card purchase: one
// sum, revolving, or instalments with the fee from the card's rate, a rate
// or a fee typed in, and a schedule whose principals and fees can be edited
// after it has been computed.

#ifndef Q_MOC_RUN
#include "credit/PaymentMethods.h"
#endif

#include <QDialog>

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

namespace orza {

class Help;
class Prompts;
class TORZA_Book;
class TORZA_CreditCard;
class TORZA_Item;

class TFrmCreditMethod final : public QDialog {
    Q_OBJECT

public:
    TFrmCreditMethod(QWidget* parent, TORZA_Book& book, const TORZA_Item& purchase, Prompts* prompts, Help* help);

    PaymentMethod Method() const;
    // The schedule as shown (with the user's edits); valid for instalments.
    const InstalmentPlan& Plan() const { return m_plan; }
    int StartShift() const { return m_startShift; }
    double Rate() const;
    bool Valid() const { return m_valid; }

    QLabel* Caption() const { return m_caption; }
    QRadioButton* OneTime() const { return m_rbOneTime; }
    QRadioButton* Instalments() const { return m_rbInstallment; }
    QRadioButton* Revolving() const { return m_rbRivo; }
    QSpinBox* Count() const { return m_sedNum; }
    QRadioButton* FeeAuto() const { return m_rbHandlingFeeAutoCalc; }
    QRadioButton* FeeRate() const { return m_rbHandlingFeeSetFactor; }
    QRadioButton* FeeGiven() const { return m_rbHandlingFeeSetFee; }
    QDoubleSpinBox* RateField() const { return m_sedFactor; }
    QLineEdit* FeeField() const { return m_sedHandlingFee; }
    QPushButton* Recalculate() const { return m_btnRecalc; }
    QTableWidget* Grid() const { return m_grid; }
    QLabel* Note() const { return m_note; }
    QLabel* StartLinks() const { return m_startLinks; }
    QPushButton* OkButton() const { return m_ok; }

    // The schedule computed anew from the inputs.
    void Recalc();
    // "prev" or "next" of the start line.
    void StartLink(const QString& anchor);

private:
    void Invalidate(bool enableRecalc);
    void UpdateControls();
    void FillGrid();
    void CellEdited(int row, int column);
    void Totals();

    TORZA_Book& m_book;
    const TORZA_Item& m_purchase;
    TORZA_CreditCard* m_card;
    Prompts* m_prompts;
    Help* m_help;
    Amount m_amount = 0; // P
    InstalmentPlan m_plan;
    int m_startShift = 0;
    bool m_valid = false;
    bool m_filling = false;

    QLabel* m_caption = nullptr;
    QRadioButton* m_rbOneTime = nullptr;
    QRadioButton* m_rbInstallment = nullptr;
    QRadioButton* m_rbRivo = nullptr;
    QSpinBox* m_sedNum = nullptr;
    QRadioButton* m_rbHandlingFeeAutoCalc = nullptr;
    QRadioButton* m_rbHandlingFeeSetFactor = nullptr;
    QRadioButton* m_rbHandlingFeeSetFee = nullptr;
    QDoubleSpinBox* m_sedFactor = nullptr;
    QLineEdit* m_sedHandlingFee = nullptr;
    QPushButton* m_btnRecalc = nullptr;
    QTableWidget* m_grid = nullptr;
    QLabel* m_note = nullptr;
    QLabel* m_startLinks = nullptr;
    QPushButton* m_ok = nullptr;
};

inline constexpr const char* kScheduleMismatch = "※エラー： 基本額の合計が実際の購入金額と一致していません。";
inline constexpr const char* kScheduleNote = "↑再計算を行った後に、基本額と手数料の各数値を手入力で直接編集できます。";

// Opens the dialog on the purchase (asking first whether a receipt member's
// change applies to the whole receipt) and carries out the chosen method.
// Answers whether the book changed.
bool ChangeCardMethod(QWidget* parent, TORZA_Book& book, TORZA_Item& purchase, Prompts* prompts, Help* help);

} // namespace orza
