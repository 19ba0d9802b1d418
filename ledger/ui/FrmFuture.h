#pragma once
// The coming income and payments up to a chosen day, or the purchases of
// one card payment; postponing card payments, changing the amount of a
// coming automatic entry, jumping to the ledger and copying the table.

// moc cannot read the standard library headers these pull in.
#ifndef Q_MOC_RUN
#include "ledger/FutureEntries.h"
#endif

#include <QDialog>

#include <functional>

class QAction;
class QDateEdit;
class QMenu;
class QTableWidget;
class QToolButton;
class QWidget;

namespace orza {

class Clipboard;
class Help;
class Prompts;
class TORZA_Book;
class TORZA_Item;

class TfrmFuture final : public QDialog {
    Q_OBJECT

public:
    // payment: a lump-sum payment for its detail, null for the list.
    TfrmFuture(TORZA_Book& book, TORZA_Item* payment, Prompts* prompts, Help* help, QWidget* parent = nullptr);

    std::function<void(const TORZA_Item*)> OnShowEntry;
    std::function<void()> OnBookChanged;

    void Rebuild();
    void SetHorizon(double day);
    void SetCreditOnly(bool on);
    void SetAutoOnly(bool on);
    // Acts on the current row.
    void Postpone(bool undo);
    void ShowCurrentEntry();
    void CopyTable();
    // Ends an amount edit of a cell as typed.
    void CommitAmount(int row, int column, const QString& text);

    const FutureList& List() const { return m_list; }
    QTableWidget* Grid() const { return m_grid; }
    QDateEdit* Horizon() const { return m_horizon; }
    QToolButton* CreditOnlyButton() const { return m_creditOnly; }
    QToolButton* AutoOnlyButton() const { return m_autoOnly; }
    QToolButton* PostponeButton() const { return m_postpone; }
    QToolButton* UndoPostponeButton() const { return m_undoPostpone; }
    bool PaymentMode() const { return m_payment != nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Fill();
    void UpdateCommands();
    bool TryStartEdit(QKeyEvent* event);

    TORZA_Book& m_book;
    TORZA_Item* m_payment;
    Prompts* m_prompts;
    Help* m_help;
    FutureFilter m_filter;
    FutureList m_list;
    bool m_filling = false;

    QTableWidget* m_grid = nullptr;
    QWidget* m_horizonPanel = nullptr;
    QDateEdit* m_horizon = nullptr;
    QToolButton* m_creditOnly = nullptr;
    QToolButton* m_autoOnly = nullptr;
    QToolButton* m_postpone = nullptr;
    QToolButton* m_undoPostpone = nullptr;
    QMenu* m_popup = nullptr;
    QAction* m_postponeItem = nullptr;
    QAction* m_undoItem = nullptr;
};

} // namespace orza
