// Opens the windows offscreen and looks for text that does not fit its room:
// a visible label, button caption, tab or column header wider than the space
// it is drawn in, measured with the widget's own QFontMetrics.

#include "books/ui/FrmSelectBook.h"
#include "core/OrzaBook/OrzaBook.h"
#include "ledger/ui/FrmOption.h"
#include "ledger/ui/MainUnit.h"
#include "platform/FileOps.h"
#include "platform/MiniHtml.h"
#include "platform/qt/WindowFit.h"
#include "support/FakeTrash.h"
#include "support/MemorySettingsStore.h"
#include "platform/Clock.h"
#include "support/RecordingHelp.h"
#include "support/ScriptedPrompts.h"
#include "support/TestSupport.h"
#include "support/StaticFixedFolders.h"
#include "support/TestBook.h"
#include "support/TestDates.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTextDocument>
#include <QtTest>

#include <memory>

using namespace orza;

namespace {

QString Plain(const QString& text)
{
    QString plain = text;
    // A mnemonic marker is not drawn; a doubled one draws one ampersand.
    plain.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    plain.remove(QLatin1Char('&'));
    plain.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return plain;
}

int WidestLine(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// What does not fit in the window, one line each.
QStringList CutTexts(QWidget& window)
{
    QStringList cut;
    const auto report = [&cut](const QWidget& widget, const QString& text, int need, int room) {
        cut << QStringLiteral("%1 \"%2\": needs %3, has %4")
                   .arg(QString::fromLatin1(widget.metaObject()->className()), text)
                   .arg(need)
                   .arg(room);
    };

    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->isVisible() || label->wordWrap() || label->text().isEmpty())
            continue;
        const bool rich = label->textFormat() == Qt::RichText ||
                          (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        QString text = label->text();
        if (rich) {
            QTextDocument document;
            document.setHtml(text);
            text = document.toPlainText();
        }
        const int need = WidestLine(label->fontMetrics(), Plain(text));
        const int room = label->contentsRect().width() - 2 * label->margin() - std::max(label->indent(), 0);
        if (need > room)
            report(*label, text, need, room);
    }

    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (!button->isVisible() || button->text().isEmpty())
            continue;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        option.features = button->isDefault() ? QStyleOptionButton::DefaultButton : QStyleOptionButton::None;
        int room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
        if (!button->icon().isNull())
            room -= button->iconSize().width() + 4;
        const QString text = Plain(button->text());
        const int need = WidestLine(button->fontMetrics(), text);
        if (need > room)
            report(*button, text, need, room);
    }

    for (QTabBar* bar : window.findChildren<QTabBar*>()) {
        if (!bar->isVisible())
            continue;
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i))
                continue;
            const QString text = Plain(bar->tabText(i));
            const int need = bar->fontMetrics().horizontalAdvance(text);
            const int room = bar->tabRect(i).width();
            if (need > room)
                report(*bar, text, need, room);
        }
    }

    for (QHeaderView* header : window.findChildren<QHeaderView*>()) {
        if (!header->isVisible() || header->orientation() != Qt::Horizontal || !header->model())
            continue;
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int section = 0; section < header->count(); ++section) {
            if (header->isSectionHidden(section) || header->sectionSize(section) == 0)
                continue;
            const QString html = header->model()->headerData(section, Qt::Horizontal).toString();
            const QString text = QString::fromStdString(MiniHtmlPlainText(html.toStdString()));
            if (text.isEmpty())
                continue;
            const int need = WidestLine(header->fontMetrics(), text);
            const int room = header->sectionSize(section) - 2 * margin;
            if (need > room)
                report(*header, text, need, room);
        }
    }
    return cut;
}

void ExpectAllFits(QWidget& window, const char* which)
{
    const QStringList cut = CutTexts(window);
    QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(QString::fromLatin1(which), cut.join("; "))));
}

} // namespace

class TextFitTest : public QObject {
    Q_OBJECT

private slots:
    void selectionWindow()
    {
        test::TempDir root;
        StaticFixedFolders folders(root.path().string());
        LocalFileOps files;
        ScriptedPrompts prompts;
        FixedClock clock{test::D(2024, 3, 15)};
        FakeTrash trash;
        MemorySettingsStore settings;
        RecordingHelp help;
        SelectBookSetup setup;
        setup.folders = &folders;
        setup.services = BookServices{&files, &prompts, &clock, &trash};
        setup.settings = &settings;
        setup.help = &help;
        setup.dialogs.screenModeWarning = [](QWidget*) { return false; };
        TFrmSelectBook window(std::move(setup));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ExpectAllFits(window, "selection window");

        // The buttons leave room around their captions whatever the style
        // draws, so no caption touches its button's edges.
        for (QPushButton* button : window.findChildren<QPushButton*>()) {
            if (!button->isVisible())
                continue;
            const int need = button->fontMetrics().horizontalAdvance(Plain(button->text())) +
                             2 * CaptionPadding(button->font());
            QVERIFY2(button->width() >= need, qPrintable(button->text()));
        }
    }

    void mainWindowAndItsPages()
    {
        test::TestBook book(test::D(2024, 3, 15));
        book.book->Options().AutoSave = false;
        book.AddEntry(test::D(2024, 3, 2), "ドラッグストア", "日用品", 1980 * kAmountScale);
        RecordingHelp help;
        MainWindowServices services;
        services.prompts = &book.prompts;
        services.help = &help;
        TfrmMain window(services);
        window.SetBook(*book.book);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ExpectAllFits(window, "main window, ledger page");
        book.book->SetChanged(false);
    }

    void optionsDialog()
    {
        test::TestBook book(test::D(2024, 3, 15));
        TfrmOption dialog(book.book->Options(), {"JPY", "USD"}, "JPY", nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* tabs = dialog.findChild<QTabWidget*>();
        const int pages = tabs ? tabs->count() : 1;
        for (int page = 0; page < pages; ++page) {
            if (tabs)
                tabs->setCurrentIndex(page);
            QCoreApplication::processEvents();
            ExpectAllFits(dialog, qPrintable(QStringLiteral("options dialog, page %1").arg(page)));
        }
    }
};

QTEST_MAIN(TextFitTest)
#include "TextFitTest.moc"
