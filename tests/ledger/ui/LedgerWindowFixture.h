#pragma once
// The main window on a book in a temporary data folder, driven by the
// keyboard as a user would: the shared set-up of the ledger window tests.

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCopyBuffer.h"
#include "core/OrzaCurrency.h"
#include "ledger/BalloonHints.h"
#include "ledger/LedgerCells.h"
#include "ledger/ui/LedgerGridView.h"
#include "ledger/ui/MainUnit.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "platform/MiniHtml.h"
#include "platform/qt/HtmlGrid.h"
#include "support/TestBook.h"
#include "support/TestDates.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QtTest>

#include <memory>
#include <string>
#include <vector>

namespace orza::test {

struct Entry {
    double date;
    std::string shop;
    std::string content;
    Amount expense;
    bool operator==(const Entry&) const = default;
};

// The shared test book, with one breakfast on 2 March 2024 and today the
// 15th; windows are opened on it one at a time.
struct Fixture : TestBook {
    std::unique_ptr<TfrmMain> window;

    explicit Fixture(CopyBuffer* shared = nullptr, std::string bookName = "テスト")
        : TestBook(D(2024, 3, 15), std::move(bookName), shared)
    {
        book->Options().AutoSave = false;
        TORZA_ItemEditRec edit;
        edit.Date = D(2024, 3, 2);
        edit.Content = "朝食";
        edit.ExpenseAmount = 500 * kAmountScale;
        edit.Account = book->Accounts().First();
        book->ApplyEdit(nullptr, nullptr, false, edit, kEditDate | kEditContent | kEditAmounts | kEditPayment);
        book->SetRecordedRange({2024, 3}, {2024, 3});
        // The window's first-use hints are switched off, as by a user who
        // has read them: the balloons these tests see come from typing.
        DisableHint(*book, "main_bookview_01");
        DisableHint(*book, "main_no_accounts_01");
        book->SetChanged(false);
        ShowWindow();
    }
    ~Fixture() { window.reset(); }

    // Opens the book again from what was saved, the window closed first.
    void OpenBook()
    {
        window.reset();
        Reopen();
    }

    void ShowWindow()
    {
        MainWindowServices services;
        services.prompts = &prompts;
        services.controlKeyDown = [] { return false; };
        window = std::make_unique<TfrmMain>(services);
        window->SetBook(*book);
        window->show();
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        Grid()->setFocus();
    }

    HtmlGrid* Grid() const { return window->GridMain(); }

    // Keys go where the keyboard is: the grid or its open editor.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : Grid(), key, modifiers);
    }

    // F2 opens the cursor cell (Enter on an amount opens the calculator),
    // the text replaces what it held, Enter commits it.
    void Type(const QString& text)
    {
        Key(Qt::Key_F2);
        QLineEdit* editor = Grid()->Editor();
        QVERIFY2(editor, "no editor opened");
        editor->selectAll();
        bool latin = true;
        for (const QChar c : text)
            latin = latin && c.unicode() < 0x80;
        if (latin) {
            QTest::keyClicks(editor, text);
        } else {
            // Kana come from the input method as a committed string.
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QApplication::sendEvent(editor, &commit);
        }
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(!Grid()->IsEditing());
    }

    // The next entry starts in the date cell of the row below the cursor.
    void NextRow()
    {
        Key(Qt::Key_Down);
        Key(Qt::Key_Home);
    }

    QString Cell(int row, int column) const
    {
        const QString html = Grid()->model()->index(row, column).data().toString();
        return QString::fromStdString(MiniHtmlPlainText(html.toStdString()));
    }

    std::vector<Entry> Entries() const
    {
        std::vector<Entry> entries;
        if (TORZA_Month* month = book->GetMonth({2024, 3}, false, true)) {
            for (const TORZA_Item* item : *month)
                entries.push_back({item->Date(), item->Shop(), item->Content(), item->ExpenseAmount() / kAmountScale});
        }
        return entries;
    }
};

} // namespace orza::test
