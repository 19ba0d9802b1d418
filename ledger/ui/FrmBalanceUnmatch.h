#pragma once
// Explains why a ledger row's balance differs from the balance an imported
// statement recorded, and lets the user stop the warning for the account.

#include <QDialog>

class QCheckBox;
class QLabel;

namespace orza {

class TORZA_Book;
class TORZA_Item;

class TfrmBalanceUnmatch final : public QDialog {
    Q_OBJECT

public:
    TfrmBalanceUnmatch(const TORZA_Book& book, const TORZA_Item& entry, QWidget* parent = nullptr);

    QCheckBox* DontShowWarning() const { return m_dontShow; }
    QLabel* StatementBalance() const { return m_statement; }
    QLabel* BookBalance() const { return m_book; }
    QLabel* Difference() const { return m_difference; }

private:
    QCheckBox* m_dontShow = nullptr;
    QLabel* m_statement = nullptr;
    QLabel* m_book = nullptr;
    QLabel* m_difference = nullptr;
};

// Shows the dialog for the entry and applies the box afterwards; true when
// the account's warning setting changed (the ledger must be refreshed).
bool ShowBalanceUnmatch(TORZA_Book& book, const TORZA_Item& entry, QWidget* parent);

} // namespace orza
