#pragma once
// The card page of the main window ("ｸﾚｼﾞｯﾄｶｰﾄﾞ設定"): the cards with their
// outstanding principal in the shown month and the card commands.

#ifndef Q_MOC_RUN
#include "core/YearMonth.h"
#endif

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;

namespace orza {

class Help;
class Prompts;
class TORZA_Book;
class TORZA_CreditCard;
struct CardSettings;

class CreditCardPage final : public QWidget {
    Q_OBJECT

public:
    CreditCardPage(QWidget* parent, TORZA_Book& book, Prompts* prompts, Help* help);

    // Told after a command changed the cards (the main window refills its
    // account and card lists and the ledger).
    void SetChangedHook(std::function<void()> hook) { m_changed = std::move(hook); }
    // Opens the card dialog; answers false when it was cancelled. A test
    // replaces it to script the dialog.
    using CardDialog = std::function<bool(CardSettings& settings, const QString& title)>;
    void SetCardDialog(CardDialog dialog) { m_cardDialog = std::move(dialog); }

    // Shows the month (the ledger's).
    void ShowMonth(TYearMonth month);
    void Refill();

    void NewCard();
    void EditCard();
    void DeleteCard();
    void MoveUp() { Move(-1); }
    void MoveDown() { Move(1); }
    void RecalcRevolving();

    QTableWidget* Grid() const { return m_grid; }
    QLabel* Caption() const { return m_caption; }
    QPushButton* NewButton() const { return m_new; }
    QPushButton* EditButton() const { return m_edit; }
    QPushButton* DeleteButton() const { return m_delete; }
    QPushButton* UpButton() const { return m_up; }
    QPushButton* DownButton() const { return m_down; }
    QPushButton* RecalcButton() const { return m_recalc; }
    TORZA_CreditCard* SelectedCard() const;
    void SelectCard(const TORZA_CreditCard* card);

private:
    void UpdateButtons();
    void Move(int delta);
    void Changed();

    TORZA_Book& m_book;
    Prompts* m_prompts;
    Help* m_help;
    TYearMonth m_month;
    std::function<void()> m_changed;
    CardDialog m_cardDialog;
    QLabel* m_caption = nullptr;
    QTableWidget* m_grid = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    QPushButton* m_recalc = nullptr;
};

} // namespace orza
