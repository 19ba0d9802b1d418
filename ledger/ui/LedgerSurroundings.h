#pragma once
// What sits around the ledger grid of the main window and follows its
// cursor: the left pane's calendar and per-day summary, the information
// panel, the status bar's description or tips, and the toolbar skin.

// moc cannot read the standard library headers these pull in.
#ifndef Q_MOC_RUN
#include "ledger/SummaryPane.h"
#endif

#include <QImage>
#include <QObject>

#include <functional>
#include <random>

class QCalendarWidget;
class QLabel;
class QStatusBar;
class QTableWidget;
class QToolBar;
class QWidget;

namespace orza {

class LedgerRows;
class Prompts;
class TORZA_Book;

// The built-in skin as a bitmap of the toolbar's height.
QImage BuiltInSkinImage(int skinId, int height = 40);

struct SurroundingWidgets {
    QCalendarWidget* calendar = nullptr;
    QTableWidget* summary = nullptr;
    QLabel* infoPanel = nullptr;
    QLabel* datePanel = nullptr;
    QStatusBar* statusBar = nullptr;
    QToolBar* toolbar = nullptr;
};

class LedgerSurroundings final : public QObject {
    Q_OBJECT

public:
    LedgerSurroundings(const SurroundingWidgets& widgets, QObject* parent = nullptr);

    // A summary row chosen: the ledger goes to the day; in a memo column the
    // day memo opens for it.
    std::function<void(double day)> OnGoToDate;
    std::function<void(double day)> OnOpenMemo;
    // Extra bars that take the skin (the classification page's toolbar).
    std::function<void(const QImage&)> OnSkinApplied;

    void SetBook(TORZA_Book* book, Prompts* prompts);
    // Run whenever the ledger's cursor moves.
    void UpdateSummary(double date, bool onlyIfMonthChanged);
    // Run whenever a cell is selected.
    void CellSelected(const LedgerRows& rows, int row, int column);
    // Forget the summary month, so the next update refills.
    void InvalidateSummary() { m_summaryMonth = {}; }

    // The skin from "Skin.bmp" in the folder, else the built-in one.
    void LoadSkin(const std::string& folder);
    void StepSkin(bool forward);
    const QImage& Skin() const { return m_skin; }
    const SummaryTable& Summary() const { return m_table; }

    // Seeds the tip draws (tests fix it).
    void SeedTips(unsigned seed) { m_random.seed(seed); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillSummary();
    void Highlight(double date);
    void ApplySkin();
    void ChooseSummaryRow(int row, int column);

    SurroundingWidgets m_widgets;
    TORZA_Book* m_book = nullptr;
    Prompts* m_prompts = nullptr;
    TYearMonth m_summaryMonth;
    SummaryTable m_table;
    double m_highlighted = 0;
    QImage m_skin;
    bool m_skinFromFile = false;
    std::mt19937 m_random{std::random_device{}()};
};

} // namespace orza
