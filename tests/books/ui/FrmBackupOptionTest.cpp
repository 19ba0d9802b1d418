/*
 * Tests TfrmBackupOption, which edits a BackupConfig of kept days and a trash flag. The dialog
 * writes the config back only when accepted with OK or Return; Cancel and Escape leave it as
 * passed in. Widgets are looked up by object name through Child, check boxes are clicked on their
 * indicator through Toggle, and RecordingHelp records which help topic the help button opens.
 */
#include "books/BackupMaker.h"
#include "books/ui/FrmBackupOption.h"
#include "platform/Help.h"
#include "support/RecordingHelp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace orza;

namespace {

// Looks a widget up by object name. qFatal aborts the whole run when none matches, so a renamed
// widget fails loudly instead of giving a null pointer.
template <typename T>
T* Child(const QWidget& window, const char* name)
{
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}


// Clicks a check box or radio button on its indicator: the middle of a
// widget stretched by its layout may be outside what reacts to the mouse.
void Toggle(QAbstractButton* button)
{
    // Clicks six pixels from the left edge, level with the middle of the button's height.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

} // namespace

class FrmBackupOptionTest : public QObject {
    Q_OBJECT

private slots:
    void opensWithTheStoredValues()
    {
        // 12 days is not in the list, and the dialog shows "10" for it.
        BackupConfig settings{12, true};
        RecordingHelp help;
        TfrmBackupOption window(settings, &help);
        window.show();

        QCOMPARE(window.windowTitle(), QStringLiteral("自動バックアップの設定"));
        auto* doBackup = Child<QCheckBox>(window, "chkDoBackup");
        auto* stock = Child<QComboBox>(window, "cmbNumBackupStock");
        auto* trash = Child<QCheckBox>(window, "chkMoveToTrash");
        QCOMPARE(doBackup->text(), QStringLiteral("自動バックアップを行う"));
        QCOMPARE(trash->text(),
                 QStringLiteral("期限切れのバックアップファイルを直接削除せずにゴミ箱に移動"));
        QStringList items;
        for (int i = 0; i < stock->count(); ++i)
            items << stock->itemText(i);
        // The fixed day choices, in order.
        QCOMPARE(items, (QStringList{"1", "3", "5", "7", "10", "15", "20", "30"}));
        bool labelled = false;
        for (const QLabel* label : window.findChildren<QLabel*>())
            labelled |= label->text() == QStringLiteral("日分のバックアップファイルを保存");
        QVERIFY(labelled);

        QVERIFY(doBackup->isChecked());
        QVERIFY(stock->isEnabled());
        QCOMPARE(stock->currentText(), QStringLiteral("10"));
        QVERIFY(trash->isChecked());

        QTest::mouseClick(Child<QPushButton>(window, "btnHelp"), Qt::LeftButton);
        // The help button opens topic 68 and leaves the dialog open.
        QCOMPARE(help.opened(), (std::vector<int>{68}));
        QVERIFY(window.isVisible());
    }

    void okStoresWhatIsShown()
    {
        BackupConfig settings{7, false};
        TfrmBackupOption window(settings, nullptr);
        window.show();
        auto* doBackup = Child<QCheckBox>(window, "chkDoBackup");
        auto* stock = Child<QComboBox>(window, "cmbNumBackupStock");
        QCOMPARE(stock->currentText(), QStringLiteral("7"));

        stock->setCurrentIndex(stock->findText(QStringLiteral("20")));
        // Trash goes from off to on; OK then stores both the new day count and the flag.
        Toggle(Child<QCheckBox>(window, "chkMoveToTrash"));
        QTest::mouseClick(Child<QPushButton>(window, "btnOK"), Qt::LeftButton);
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QCOMPARE(settings.Days, 20);
        QVERIFY(settings.Trash);

        // Unticking keeps the choice but stores 0.
        TfrmBackupOption again(settings, nullptr);
        // The second dialog reads the settings the first one stored: 20 days with trash on.
        again.show();
        doBackup = Child<QCheckBox>(again, "chkDoBackup");
        stock = Child<QComboBox>(again, "cmbNumBackupStock");
        // Unticking disables the combo box but keeps 20 shown. Accepting with Return then stores 0
        // days and leaves trash unchanged.
        Toggle(doBackup);
        QVERIFY(!stock->isEnabled());
        QCOMPARE(stock->currentText(), QStringLiteral("20"));
        QTest::keyClick(&again, Qt::Key_Return);
        QCOMPARE(again.result(), int(QDialog::Accepted));
        QCOMPARE(settings.Days, 0);
        QVERIFY(settings.Trash);
    }

    void tickingWithNothingChosenChoosesTen()
    {
        // Zero days opens unticked, with the combo box disabled and no item chosen.
        BackupConfig settings{0, false};
        TfrmBackupOption window(settings, nullptr);
        window.show();
        auto* doBackup = Child<QCheckBox>(window, "chkDoBackup");
        auto* stock = Child<QComboBox>(window, "cmbNumBackupStock");
        QVERIFY(!doBackup->isChecked());
        QVERIFY(!stock->isEnabled());
        QCOMPARE(stock->currentIndex(), -1);

        // Ticking while nothing is chosen picks 10.
        Toggle(doBackup);
        QVERIFY(stock->isEnabled());
        QCOMPARE(stock->currentText(), QStringLiteral("10"));
        QTest::mouseClick(Child<QPushButton>(window, "btnOK"), Qt::LeftButton);
        QCOMPARE(settings.Days, 10);
        QVERIFY(!settings.Trash);
    }

    void storedDaysAboveThirtyBecomeThirty()
    {
        // 45 days is above the largest item, so it shows and stores as 30.
        BackupConfig settings{45, false};
        TfrmBackupOption window(settings, nullptr);
        window.show();
        QVERIFY(Child<QCheckBox>(window, "chkDoBackup")->isChecked());
        QCOMPARE(Child<QComboBox>(window, "cmbNumBackupStock")->currentText(), QStringLiteral("30"));
        QTest::mouseClick(Child<QPushButton>(window, "btnOK"), Qt::LeftButton);
        QCOMPARE(settings.Days, 30);
    }

    void cancelAndEscapeChangeNothing()
    {
        // Both ways of rejecting are tried. Each time both check boxes are toggled first, yet the
        // settings keep 5 days with trash on.
        for (bool escape : {false, true}) {
            BackupConfig settings{5, true};
            TfrmBackupOption window(settings, nullptr);
            window.show();
            Toggle(Child<QCheckBox>(window, "chkDoBackup"));
            Toggle(Child<QCheckBox>(window, "chkMoveToTrash"));
            if (escape)
                QTest::keyClick(&window, Qt::Key_Escape);
            else
                QTest::mouseClick(Child<QPushButton>(window, "btnCancel"), Qt::LeftButton);
            QCOMPARE(window.result(), int(QDialog::Rejected));
            QCOMPARE(settings.Days, 5);
            QVERIFY(settings.Trash);
        }
    }
};

QTEST_MAIN(FrmBackupOptionTest)
#include "FrmBackupOptionTest.moc"
