/*
 * Connects the main window to the ledger's printed and saved forms. One high-resolution printer is
 * made lazily and shared by the set-up dialog, the print dialog and the preview's paper size, so a
 * choice made in one carries to the others. Print builds a LedgerPagePainter from the book's
 * options and the grid's visible column widths, and PrintTo then sends it either to the printer
 * or, for a PDF file, through the file layer. SaveCsv asks for a path in the documents folder and
 * writes the month through the file layer. Failures are reported through Prompts.
 */
#include "ledger/ui/LedgerOutput.h"

#include "base/DayCount.h"
#include "core/OrzaBook/OrzaBook.h"
#include "ledger/LedgerPrintRows.h"
#include "ledger/MonthCsv.h"
#include "ledger/ui/LedgerGridView.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "platform/Prompts.h"
#include "platform/qt/HtmlGrid.h"

#include <QDir>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>

#include <cstdio>
#include <vector>

namespace orza {

namespace {

constexpr const char* kPrintFailed = "印刷できませんでした。プリンタの設定を確認してください。";
constexpr const char* kCsvSaved = "CSV形式でセーブしました";

// Chooses between the date-only text and the date-and-time text for the header's right corner.
QString DateText(double now, bool withTime)
{
    return QString::fromStdString(withTime ? FormatDateTime(now) : FormatDate(now));
}

} // namespace

LedgerOutput::LedgerOutput(QWidget& window, Prompts& prompts) : m_window(window), m_prompts(prompts) {}

LedgerOutput::~LedgerOutput() = default;

QPrinter& LedgerOutput::Printer()
{
    // Made on the first call, so no printer exists until a dialog or the preview needs one. The
    // same object then keeps the user's choices for later prints.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void LedgerOutput::PrinterSetup()
{
    // Changes go straight into the shared printer, so the dialog's result is not needed.
    QPageSetupDialog dialog(&Printer(), &m_window);
    dialog.exec();
}

QSizeF LedgerOutput::PaperMm()
{
    const QPageLayout layout = Printer().pageLayout();
    // This is the full sheet in the layout's current orientation, not the printable area.
    // DrawPreview divides by its width to find preview units per millimetre.
    return layout.fullRect(QPageLayout::Millimeter).size();
}

LedgerPagePainter LedgerOutput::Pages(const TORZA_Book& book, TYearMonth ym,
                                      const LedgerGridView& view, bool preview) const
{
    const TORZA_BookOptions& options = book.Options();
    LedgerPageSetup setup;
    setup.title = QString::fromStdString(LedgerPrintTitle(book.BookName(), ym));
    const Clock* clock = book.Services().clock;
    // Without a clock the date corner stays empty. A preview shows the date alone; a print also
    // shows the time.
    setup.date = clock ? DateText(clock->Now(), !preview) : QString();
    setup.fontSize = options.FontSize;
    // The book's offsets are multiplied by ten into the tenths the setup holds, so an offset of 5
    // becomes 50.
    setup.top = options.OffsetTop * 10;
    setup.left = options.OffsetLeft * 10;
    setup.right = options.OffsetRight * 10;
    setup.bottom = options.OffsetBottom * 10;

    std::vector<int> widths;
    const HtmlGrid* grid = view.Grid();
    const GridSource& source = *grid->Source();
    for (int column = 0; column < source.ColumnCount(); ++column)
        widths.push_back(grid->isColumnHidden(column) ? 0 : grid->columnWidth(column));
    // The painter keeps references to the grid's source and the view's rows, so the view must
    // outlive the returned pages.
    return LedgerPagePainter(source, view.Rows(), std::move(widths), LedgerPrintedRowCount(view.Rows()),
                             setup);
}

bool LedgerOutput::PrintTo(QPrinter& printer, const LedgerPagePainter& pages, const TORZA_Book& book)
{
    // A print to a file is made in memory and written whole.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        FileOps* files = book.Services().files;
        const std::string error =
            files ? WriteLedgerPdf(pages, printer.pageLayout(), printer.outputFileName(), *files)
                  : std::string("no file access");
        if (error.empty())
            return true;
        m_prompts.Message("ファイルに書き込めませんでした。\r" + printer.outputFileName().toStdString() +
                              "\r" + error,
                          MsgType::Error, Btn::OK);
        return false;
    }
    // An invalid printer is reported in the same way as a failed paint.
    if (!printer.isValid() || !pages.Print(printer)) {
        m_prompts.Message(kPrintFailed, MsgType::Error, Btn::OK);
        return false;
    }
    return true;
}

void LedgerOutput::Print(const TORZA_Book& book, TYearMonth ym, const LedgerGridView& view)
{
    QPrintDialog dialog(&Printer(), &m_window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const LedgerPagePainter pages = Pages(book, ym, view, false);
    // Nothing is reported when no row prints, but the dialog's choices still stay on the shared
    // printer.
    if (LedgerPrintedRowCount(view.Rows()) == 0)
        return;
    PrintTo(Printer(), pages, book);
}

void LedgerOutput::SaveCsv(const TORZA_Book& book, const TORZA_Month& month)
{
    const TYearMonth ym{month.Year(), month.Month()};
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The suggested path puts the month's file name in the user's documents folder.
    const std::string suggested =
        QDir(documents).filePath(QString::fromStdString(MonthCsvFileName(ym))).toStdString();
    const std::optional<std::string> path = m_prompts.SaveFileName(
        MonthCsvDialogTitle(ym), suggested, {FileFilter{"CSVファイル(*.csv)", "*.csv"}});
    // A cancelled dialog or an empty name ends quietly.
    if (!path || path->empty())
        return;
    FileOps* files = book.Services().files;
    // Without file access the save fails with a message that names the path, like any other write
    // error.
    const FileResult result = files ? SaveMonthCsv(book, month, *path, *files)
                                    : FileResult::Fail("no file access");
    if (!result) {
        m_prompts.Message("ファイルに書き込めませんでした。\r" + *path + "\r" + result.error,
                          MsgType::Error, Btn::OK);
        return;
    }
    m_prompts.Message(kCsvSaved, MsgType::Information, Btn::OK);
}

void LedgerOutput::DrawPreview(QPainter& painter, const QRectF& paper, LedgerPagePainter pages,
                               int top, int left, int right, int bottom)
{
    // pages is a copy, so the preview's margins never reach the caller's painter.
    pages.SetMargins(top, left, right, bottom);
    const QSizeF mm = PaperMm();
    // Preview units per millimetre: a 420-unit-wide rectangle for 210 mm paper gives 2. A zero
    // paper width falls back to 1.
    const double unitsPerMm = mm.width() > 0 ? paper.width() / mm.width() : 1.0;
    painter.fillRect(paper, Qt::white);
    // Only the first page is drawn, on a white sheet.
    pages.PaintPage(painter, paper, unitsPerMm, 0);
}

} // namespace orza
