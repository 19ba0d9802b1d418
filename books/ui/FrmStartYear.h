#pragma once
// Lets the user move the start of a book's entered period: earlier, to
// months whose files are still in the book folder, or later.

#include "books/BookSelection.h"

#include <QDialog>

class QCheckBox;
class QComboBox;

namespace orza {

class Help;

class TfrmStartYear final : public QDialog {
    Q_OBJECT

public:
    TfrmStartYear(QWidget* parent, const StartMonthRange& range, Help* help);

    // The chosen month, always inside the range.
    TYearMonth Chosen() const;
    // "この月の各口座の開始残高をゼロにする"
    bool ZeroOpeningBalances() const;

    QComboBox* YearBox() const { return m_year; }
    QComboBox* MonthBox() const { return m_month; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Select(TYearMonth month);
    void Snap();

    StartMonthRange m_range;
    QComboBox* m_year = nullptr;
    QComboBox* m_month = nullptr;
    QCheckBox* m_zero = nullptr;
};

} // namespace orza
