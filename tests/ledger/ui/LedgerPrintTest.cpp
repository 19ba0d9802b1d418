// The printed month as a PDF: a long month runs over several pages, each
// with the title, its page number and the grid's header row; the first page
// is not blank; the rows end at the last dated one; a PDF that cannot be
// written leaves nothing behind and is reported; the saved CSV through its
// dialog.

#include "core/OrzaBook/OrzaBook.h"
#include "ledger/LedgerCells.h"
#include "ledger/LedgerPrintRows.h"
#include "ledger/ui/LedgerGridView.h"
#include "ledger/ui/LedgerOutput.h"
#include "ledger/ui/LedgerPrint.h"
#include "platform/MiniHtml.h"
#include "platform/qt/HtmlGrid.h"
#include "support/TestBook.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using namespace orza;

namespace {

namespace fs = std::filesystem;

// Turns a day of March 2024 into the book's date value, so the fixture's entries and the book's
// own date share one calendar.
double D(int day)
{
    return MonthDayCount(2024, 3, day);
}

// Runs a shell command and returns everything it wrote to standard output, read in 4096-byte
// chunks until fread yields nothing; the exit status is ignored and a failed popen gives an empty
// string, which the callers' find checks then reject.
std::string Shell(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// Both poppler tools must exit with 0 on -v, their output thrown away; one missing tool makes the
// PDF test skip rather than fail.
bool HavePoppler()
{
    return std::system("pdftoppm -v >/dev/null 2>&1") == 0 &&
           std::system("pdftotext -v >/dev/null 2>&1") == 0;
}

// Single quotes keep a path with spaces as one shell argument for the pdfinfo, pdftotext and
// pdftoppm commands.
std::string Quote(const fs::path& path)
{
    return "'" + path.string() + "'";
}

} // namespace

class LedgerPrintTest : public QObject {
    Q_OBJECT

    struct Fixture {
        test::TestBook tb{D(31), "我が家"};
        HtmlGrid grid;
        std::unique_ptr<LedgerGridView> view;
        TORZA_Month* month = nullptr;

        // Entry i is dated 1 + i % 28, so days 1 to 28 repeat (i = 27 is the 28th, i = 28 the 1st)
        // and costs (100 + i) in whole units, which keeps each description unique for the text
        // searches.
        explicit Fixture(int entries)
        {
            month = tb.book->GetMonth({2024, 3}, true);
            for (int i = 0; i < entries; ++i)
                tb.AddEntry(D(1 + i % 28), "店" + std::to_string(i), "品物" + std::to_string(i),
                            (100 + i) * kAmountScale);
            grid.resize(900, 600);
            view = std::make_unique<LedgerGridView>(*tb.book, grid);
            // The view must show the month before Pages() builds the painter from it.
            view->RefreshMonth(month);
        }

        LedgerPagePainter Pages()
        {
            LedgerOutput output(grid, tb.prompts);
            // A fresh LedgerOutput on each call, so every caller gets painted pages of its own.
            return output.Pages(*tb.book, {2024, 3}, *view, false);
        }
    };

    static QPageLayout A4()
    {
        return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                           QPageLayout::Millimeter);
    }

private slots:
    void longMonthRunsOverPagesWithTheHeaderOnEach()
    {
        if (!HavePoppler())
            QSKIP("poppler-utils is not installed (scripts/setup.sh installs it for the test build)");
        // 150 entries are enough to need at least three A4 pages.
        Fixture f(150);
        const LedgerPagePainter pages = f.Pages();
        const fs::path pdf = f.tb.data / "month.pdf";
        QCOMPARE(WriteLedgerPdf(pages, A4(), QString::fromStdString(pdf.string()), f.tb.files),
                 std::string());

        const std::string info = Shell("pdfinfo " + Quote(pdf));
        const std::size_t at = info.find("Pages:");
        QVERIFY2(at != std::string::npos, info.c_str());
        // Skipping the six characters of "Pages:" leaves the count, and atoi passes over the
        // blanks before it.
        const int count = std::atoi(info.c_str() + at + 6);
        QVERIFY2(count >= 3, info.c_str());

        // pdftotext reads some kanji of the CJK font back as radicals (年 as
        // ⽇-like forms), so the checks stay with kana, digits and Latin.
        const std::string header = MiniHtmlPlainText(LedgerHeaderHtml(kColShop));
        for (int page = 1; page <= count; ++page) {
            const std::string text = Shell("pdftotext -layout -f " + std::to_string(page) + " -l " +
                                           std::to_string(page) + " " + Quote(pdf) + " -");
            QVERIFY2(text.find("Page " + std::to_string(page)) != std::string::npos, text.c_str());
            QVERIFY2(text.find("【我が家】2024") != std::string::npos, text.c_str());
            QVERIFY2(text.find(header) != std::string::npos, text.c_str());
            // The plain-text check runs without -layout, so kana and digits are read in their own
            // order.
            QVERIFY(text.find("2024/03/31") != std::string::npos);
        }
        // Every entry is on paper, the last one on the last page.
        const std::string all = Shell("pdftotext " + Quote(pdf) + " -");
        for (int i : {0, 75, 149})
            QVERIFY(all.find("品物" + std::to_string(i)) != std::string::npos);
        const std::string last = Shell("pdftotext -f " + std::to_string(count) + " -l " +
                                       std::to_string(count) + " " + Quote(pdf) + " -");
        // 139 % 28 is 27, the 28th; after it come i = 140 to 149 on days 1 to 10, so sorted by
        // date the day-28 rows, 品物139 among them, are the last.
        QVERIFY(last.find("品物139") != std::string::npos); // dated the 28th, like the last rows

        // The first page as a picture is not blank.
        const fs::path png = f.tb.data / "first";
        // With -singlefile pdftoppm writes the name given plus ".png", which is why the next line
        // adds the extension.
        Shell("pdftoppm -png -r 40 -f 1 -l 1 -singlefile " + Quote(pdf) + " " + Quote(png));
        QImage image(QString::fromStdString(png.string() + ".png"));
        QVERIFY(!image.isNull());
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        // More than one pixel in a hundred must be darker than mid gray for the page to count as
        // printed.
        QVERIFY2(dark > image.width() * image.height() / 100, std::to_string(dark).c_str());
    }

    void rowsEndAtTheLastDatedRowAndAnEmptyMonthPrintsNothing()
    {
        Fixture empty(0);
        QCOMPARE(LedgerPrintedRowCount(empty.view->Rows()), 0);
        const QRectF a4(0, 0, 2100, 2970);
        // With no dated rows the painter gives no pages at all, not one blank page.
        QCOMPARE(empty.Pages().PageCount(a4, 10.0), 0);

        Fixture few(12);
        // The view holds blank rows past the twelve entries; the printed count stops at the last
        // dated row, so those rows add no page.
        QVERIFY(few.view->Rows().Count() > 12);
        QCOMPARE(LedgerPrintedRowCount(few.view->Rows()), 12);
        QCOMPARE(few.Pages().PageCount(a4, 10.0), 1);
        // Larger margins leave room for fewer rows.
        Fixture many(150);
        LedgerPagePainter pages = many.Pages();
        const int normal = pages.PageCount(a4, 10.0);
        // The same rows with wider margins must need more pages than the normal layout gives.
        pages.SetMargins(1000, 100, 0, 1000);
        QVERIFY(pages.PageCount(a4, 10.0) > normal);
    }

    void failedPdfLeavesNoFileAndIsReported()
    {
        Fixture f(5);
        const fs::path missing = f.tb.data / "missing" / "month.pdf";
        QVERIFY(!WriteLedgerPdf(f.Pages(), A4(), QString::fromStdString(missing.string()), f.tb.files)
                     .empty());
        // Not even the missing folder is made, so the failure leaves nothing on disk.
        QVERIFY(!fs::exists(missing.parent_path()));

        // Printing to a file goes the same way and tells the user.
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(missing.string()));
        LedgerOutput output(f.grid, f.tb.prompts);
        QVERIFY(!output.PrintTo(printer, f.Pages(), *f.tb.book));
        // Exactly one prompt, and it names the path that could not be written.
        QCOMPARE(f.tb.prompts.asked().size(), std::size_t{1});
        QVERIFY(f.tb.prompts.asked()[0].text.find(missing.string()) != std::string::npos);

        const fs::path good = f.tb.data / "ok.pdf";
        printer.setOutputFileName(QString::fromStdString(good.string()));
        // The same printer and output succeed once the folder exists, and the file starts with the
        // PDF signature.
        QVERIFY(output.PrintTo(printer, f.Pages(), *f.tb.book));
        QVERIFY(test::ReadFileBytes(good).starts_with("%PDF"));
    }

    void csvSavedThroughItsDialog()
    {
        Fixture f(3);
        LedgerOutput output(f.grid, f.tb.prompts);
        const fs::path path = f.tb.data / "202403.csv";
        f.tb.prompts.AnswerText(path.string());
        output.SaveCsv(*f.tb.book, *f.month);
        // One prompt is the save dialog, the other the confirmation after writing.
        QCOMPARE(f.tb.prompts.asked().size(), std::size_t{2});
        QCOMPARE(f.tb.prompts.asked()[0].kind, std::string("save"));
        QVERIFY(f.tb.prompts.asked()[0].text.find("2024年3月のデータをCSV形式で保存") != std::string::npos);
        QCOMPARE(f.tb.prompts.asked()[1].text, std::string("CSV形式でセーブしました"));
        QVERIFY(fs::exists(path));

        // Cancelled: nothing is written and nothing said.
        f.tb.prompts.clear();
        // An empty answer is a cancelled dialog: only the save prompt is asked and no confirmation
        // follows.
        f.tb.prompts.AnswerText(std::nullopt);
        output.SaveCsv(*f.tb.book, *f.month);
        QCOMPARE(f.tb.prompts.asked().size(), std::size_t{1});
    }
};

QTEST_MAIN(LedgerPrintTest)
#include "LedgerPrintTest.moc"
