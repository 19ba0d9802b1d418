// Qt's widgets speak Japanese under any LANG: the calendar's day names and
// first weekday, the month names and the standard buttons.

#include "platform/qt/JapaneseLocale.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <cstdlib>

using namespace orza;

class JapaneseLocaleTest : public QObject {
    Q_OBJECT

private slots:
    void widgetsSpeakJapaneseWhateverLang()
    {
        const bool translated = UseJapaneseLocale(*QCoreApplication::instance());

        QCalendarWidget calendar;
        calendar.setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        calendar.setSelectedDate(QDate(2024, 3, 15));
        QCOMPARE(calendar.firstDayOfWeek(), Qt::Sunday);
        auto* view = calendar.findChild<QTableView*>();
        QVERIFY(view);
        QStringList header;
        for (int column = 0; column < 7; ++column)
            header << view->model()->index(0, column).data().toString();
        QCOMPARE(header, (QStringList{"日", "月", "火", "水", "木", "金", "土"}));
        QCOMPARE(QLocale().monthName(3), QStringLiteral("3月"));
        QCOMPARE(QLocale().toString(QDate(2024, 3, 15), QStringLiteral("ddd")), QStringLiteral("金"));

        // Qt's own texts, where the system has its translations installed.
        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        if (!QFile::exists(folder + "/qt_ja.qm") && !QFile::exists(folder + "/qtbase_ja.qm"))
            QSKIP("Qt's Japanese translations are not installed");
        QVERIFY(translated);
        QDialogButtonBox buttons(QDialogButtonBox::Cancel);
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
    }
};

int main(int argc, char** argv)
{
    // The user's language is English here; the program must not follow it.
    qputenv("LANG", "en_US.UTF-8");
    qputenv("LC_ALL", "en_US.UTF-8");
    QApplication app(argc, argv);
    JapaneseLocaleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "JapaneseLocaleTest.moc"
