#pragma once
// The dialog that picks a date to show in the ledger: a month calendar, quick
// picks (a year or a week either way, today) and keys that move by days,
// weeks, months and years.

// moc cannot read the standard library headers these pull in.
#ifndef Q_MOC_RUN
#include "core/YearMonth.h"
#include "ledger/MonthView.h"
#endif

#include <QDialog>

class QCalendarWidget;
class QLabel;
class QPushButton;

namespace orza {

class TfrmJump final : public QDialog {
    Q_OBJECT

public:
    // Opens on proposedDay of month (clamped to the month), today: the
    // book's today for the "today" pick and the T key.
    TfrmJump(QWidget* parent, TYearMonth month, int proposedDay, double today);

    // The chosen day as a day count.
    double ChosenDate() const;
    QCalendarWidget* Calendar() const { return m_calendar; }
    QLabel* QuickPicks() const { return m_quickPicks; }
    QPushButton* OkButton() const { return m_ok; }

    // Runs a quick-pick link ("prevyear" ... "today").
    void QuickPick(const QString& link);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void MoveBy(int days);
    bool HandleKey(int key, Qt::KeyboardModifiers modifiers);

    QCalendarWidget* m_calendar = nullptr;
    QLabel* m_quickPicks = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    double m_today;
    JumpClickCounter m_clicks;
};

} // namespace orza
