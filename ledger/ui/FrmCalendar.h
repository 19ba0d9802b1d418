#pragma once
// The small calendar window that floats beside the main window: one month
// with the book's days off, following the ledger's cursor and jumping the
// ledger to a chosen day; small and large sizes, the large one with the
// six-day cycle under each day.

#include <QCalendarWidget>
#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;

namespace orza {

class Prompts;
class TORZA_Book;

// A month calendar in Japanese, weeks from Sunday, that paints its days
// with the book's days off and, when asked, their six-day-cycle names.
class BookCalendar final : public QCalendarWidget {
    Q_OBJECT

public:
    explicit BookCalendar(QWidget* parent = nullptr);
    void SetBook(const TORZA_Book* book) { m_book = book; update(); }
    void SetShowRokuyo(bool show);
    bool ShowRokuyo() const { return m_rokuyo; }
    // The colours a day is painted in: the palette's base (or highlight when
    // chosen) and the book's colour of the day made readable on it.
    QColor DayBackground(QDate date) const;
    QColor DayText(QDate date) const;

protected:
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override;

private:
    const TORZA_Book* m_book = nullptr;
    bool m_rokuyo = false;
};

class TfrmCalendar final : public QDialog {
    Q_OBJECT

public:
    TfrmCalendar(TORZA_Book& book, Prompts* prompts, QWidget* parent = nullptr);

    // The ledger goes to the date (switching to the ledger page).
    std::function<void(double day)> OnGoToDate;

    // Points the calendar at a day, changing only what differs.
    void ShowDate(int year, int month, int day);
    void ShowDay(double day);
    void ToggleSize();
    bool Large() const { return m_large; }
    // Double-click or Enter on the calendar.
    void Jump();
    void ApplyStayOnTop();
    // Stores the position when it moved.
    void StorePosition();

    BookCalendar* Calendar() const { return m_calendar; }
    QLabel* DateLabel() const { return m_dateLabel; }
    QLabel* StatusLabel() const { return m_statusLabel; }
    QCheckBox* StayOnTop() const { return m_stayOnTop; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void DayChanged();

    TORZA_Book& m_book;
    Prompts* m_prompts;
    bool m_large = false;
    BookCalendar* m_calendar = nullptr;
    QLabel* m_dateLabel = nullptr;
    QLabel* m_statusLabel = nullptr;
    QCheckBox* m_stayOnTop = nullptr;
};

} // namespace orza
