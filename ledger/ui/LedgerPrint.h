#pragma once
// The printed month: the ledger grid's header row and rows on pages with the
// book's title, the date and the page number above them. Printing, the PDF
// file and the options dialog's preview all draw through LedgerPagePainter.

#include <QPageLayout>
#include <QString>

#include <string>
#include <vector>

class QPainter;
class QPagedPaintDevice;
class QRectF;

namespace orza {

class FileOps;
class GridSource;
class LedgerRows;

struct LedgerPageSetup {
    QString title;           // top left
    QString date;            // top right
    int fontSize = 11;       // points; the header line uses one less
    // Tenths of a millimetre from the printable area's edges: the header
    // text sits at the top margin, the grid ends at the bottom one.
    int top = 50;
    int left = 100;
    int right = 0;
    int bottom = 0;
};

class LedgerPagePainter {
public:
    // columnWidths: screen pixels per column, 0 for a hidden one. rowCount:
    // how many of the source's rows are printed.
    LedgerPagePainter(const GridSource& source, const LedgerRows& rows,
                      std::vector<int> columnWidths, int rowCount, LedgerPageSetup setup);

    // Margins in tenths of a millimetre (the preview's, not the book's).
    void SetMargins(int top, int left, int right, int bottom);
    const LedgerPageSetup& Setup() const { return m_setup; }

    // Pages for a paper of that printable size (device units per
    // millimetre given); 0 when there are no rows.
    int PageCount(const QRectF& page, double unitsPerMm) const;
    void PaintPage(QPainter& painter, const QRectF& page, double unitsPerMm, int pageIndex) const;

    // Every page on the device; false when painting could not start (no
    // printer, a file that cannot be opened).
    bool Print(QPagedPaintDevice& device) const;

private:
    struct Metrics {
        double scale = 1;       // device units per screen pixel
        double width = 0;       // logical width of the area
        double headerBand = 0;  // the title line
        double rowHeight = 0;
        int rowsPerPage = 1;
    };
    Metrics Measure(const QRectF& page, double unitsPerMm) const;
    QRectF Area(const QRectF& page, double unitsPerMm) const;
    void PaintRow(QPainter& painter, int row, double y, double height) const;

    const GridSource& m_source;
    const LedgerRows& m_rows;
    std::vector<int> m_widths;
    int m_rowCount;
    LedgerPageSetup m_setup;
    int m_gridWidth = 0;
};

// The whole print as a PDF file, written whole through the file layer (no
// partial file on failure). Answers an error text, empty on success.
std::string WriteLedgerPdf(const LedgerPagePainter& pages, const QPageLayout& layout,
                           const QString& path, FileOps& files);

} // namespace orza
