#pragma once
// The balance adjustment dialog: the user counts the real money of an
// account (typed, or by denominations) and one correcting entry makes the
// book agree with it. Also the small editor of the denominations.

#include "core/Amount.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace orza {

class Help;
class Prompts;
class TORZA_Account;
class TORZA_Book;
class TORZA_Item;

class TFrmEditMoneyList final : public QDialog {
    Q_OBJECT

public:
    TFrmEditMoneyList(const std::vector<Amount>& denominations, QWidget* parent = nullptr);
    std::vector<Amount> Denominations() const;
    QPlainTextEdit* Editor() const { return m_memo; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPlainTextEdit* m_memo = nullptr;
};

class TFrmAdjustBalance final : public QDialog {
    Q_OBJECT

public:
    // cursorDate: the date of the ledger's cursor row, 0 when it has none.
    TFrmAdjustBalance(TORZA_Book& book, double cursorDate, Prompts* prompts, Help* help,
                      QWidget* parent = nullptr);

    // Picks a classification; nullopt when cancelled.
    std::function<std::optional<int>(QWidget* anchor, int currentId)> ChooseClassification;
    // Edits the denominations; nullopt when cancelled. Without it the
    // denomination editor is shown.
    std::function<std::optional<std::vector<Amount>>(const std::vector<Amount>&)> EditDenominations;

    TORZA_Item* WrittenEntry() const { return m_written; }

    QComboBox* TargetAccount() const { return m_account; }
    QDateEdit* TargetDate() const { return m_date; }
    QLineEdit* ActualBalance() const { return m_actual; }
    QLineEdit* Comment() const { return m_comment; }
    QCheckBox* AddProcessDate() const { return m_addDate; }
    QTableWidget* Breakdown() const { return m_breakdown; }
    QLabel* BookBalanceLabel() const { return m_bookBalance; }
    QLabel* DifferenceLabel() const { return m_difference; }
    QLabel* ClassificationLabel() const { return m_classificationLabel; }
    void SetClassification(int classificationId);
    void SetDenominations(const std::vector<Amount>& denominations);

    void accept() override;

private:
    void UpdateBookBalance();
    void UpdateDifference();
    void BreakdownChanged();
    void PickClassification();
    void EditMoneyList();
    TORZA_Account* Account() const;

    TORZA_Book& m_book;
    Prompts* m_prompts;
    Help* m_help;
    TORZA_Item* m_written = nullptr;
    int m_classificationId = -1;
    Amount m_bookAmount = 0;
    std::vector<Amount> m_denominations;
    bool m_filling = false;

    QComboBox* m_account = nullptr;
    QDateEdit* m_date = nullptr;
    QLabel* m_bookBalance = nullptr;
    QLineEdit* m_actual = nullptr;
    QLabel* m_difference = nullptr;
    QLineEdit* m_comment = nullptr;
    QCheckBox* m_addDate = nullptr;
    QLabel* m_classificationLabel = nullptr;
    QLabel* m_classificationNotice = nullptr;
    QPushButton* m_classificationButton = nullptr;
    QTableWidget* m_breakdown = nullptr;
    QPushButton* m_ok = nullptr;
};

} // namespace orza
