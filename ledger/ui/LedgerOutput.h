#pragma once
// The main window's ways of taking the month out: printing it (with the
// print and printer set-up dialogs), saving it as CSV, and the page drawing
// the options dialog previews.

#include "core/YearMonth.h"
#include "ledger/ui/LedgerPrint.h"

#include <QSizeF>

#include <memory>
#include <optional>
#include <string>

class QPrinter;
class QRectF;
class QWidget;

namespace orza {

class LedgerGridView;
class Prompts;
class TORZA_Book;
class TORZA_Month;

class LedgerOutput {
public:
    LedgerOutput(QWidget& window, Prompts& prompts);
    ~LedgerOutput();
    LedgerOutput(const LedgerOutput&) = delete;
    LedgerOutput& operator=(const LedgerOutput&) = delete;

    // The printer the set-up dialog chose; created on first use.
    QPrinter& Printer();
    // "プリンタの設定...".
    void PrinterSetup();
    // The paper of the chosen printer in its orientation, in millimetres.
    QSizeF PaperMm();

    // The pages of the shown month: the grid's header and rows up to the
    // last dated one, the book's print margins and font size. preview: the
    // date without its time.
    LedgerPagePainter Pages(const TORZA_Book& book, TYearMonth ym, const LedgerGridView& view,
                            bool preview) const;

    // The print dialog, then every page; a month without dated rows prints
    // nothing. A print to a file goes through the file layer whole.
    void Print(const TORZA_Book& book, TYearMonth ym, const LedgerGridView& view);
    // Prints without asking; false after telling the user why it failed.
    bool PrintTo(QPrinter& printer, const LedgerPagePainter& pages, const TORZA_Book& book);

    // The save dialog, then the file; tells the user the outcome.
    void SaveCsv(const TORZA_Book& book, const TORZA_Month& month);

    // The options dialog's preview: the first page with margins in tenths
    // of a millimetre onto a rectangle standing for the paper.
    void DrawPreview(QPainter& painter, const QRectF& paper, LedgerPagePainter pages, int top,
                     int left, int right, int bottom);

private:
    QWidget& m_window;
    Prompts& m_prompts;
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace orza
