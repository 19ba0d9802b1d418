/*
 * Builds the day memo search dialog and runs a MemoSearch over the book. The year combos list the
 * years of the book's working span, with each year stored as item data; the month combos list 1 to
 * 12, read by index. "検索する" creates a new MemoSearch from the word, the span and the order, and
 * takes its first hit. "次を検索" asks the same object for the next hit. Editing the word discards the
 * search object. Each hit goes to OnFound; when nothing is found, the not-found message is shown
 * and "次を検索" is disabled.
 */
#include "ledger/ui/FrmSearch.h"

#include "core/OrzaBook/OrzaBook.h"
#include "core/text/Sjis.h"
#include "ledger/DayMemo.h"
#include "platform/Prompts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orza {

namespace {

// The year comes from the selected item's data and the month from the month combo's index, where
// index 0 is January. If the year combo has no selection, its data is invalid and toInt gives 0.
TYearMonth Chosen(const QComboBox* year, const QComboBox* month)
{
    return {year->currentData().toInt(), month->currentIndex() + 1};
}

// A year missing from the list leaves the year combo as it was, but the month is set in every
// case.
void Choose(QComboBox* year, QComboBox* month, TYearMonth ym)
{
    const int index = year->findData(ym.year);
    if (index >= 0)
        year->setCurrentIndex(index);
    month->setCurrentIndex(ym.month - 1);
}

} // namespace

TfrmSearch::TfrmSearch(TORZA_Book& book, Prompts* prompts, QWidget* parent)
    : QDialog(parent), m_book(book), m_prompts(prompts)
{
    setObjectName(QStringLiteral("frmSearch"));
    setWindowTitle(QStringLiteral("メモの検索"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    m_word = new QLineEdit(this);
    m_word->setObjectName(QStringLiteral("edSearchWord"));
    grid->addWidget(new QLabel(QStringLiteral("検索する文字："), this), 0, 0);
    grid->addWidget(m_word, 0, 1, 1, 4);
    auto makeCombo = [this](const char* name) {
        auto* combo = new QComboBox(this);
        combo->setObjectName(QLatin1String(name));
        return combo;
    };
    m_fromYear = makeCombo("cmbSpanFY");
    m_fromMonth = makeCombo("cmbSpanFM");
    m_toYear = makeCombo("cmbSpanTY");
    m_toMonth = makeCombo("cmbSpanTM");
    m_order = makeCombo("cmbOrder");
    // An unset end of the working span falls back to the current month. With both ends unset, the
    // year lists hold only that one year.
    const TYearMonth first = book.WorkingStart().IsSet() ? book.WorkingStart() : book.CurrentMonth();
    const TYearMonth last = book.WorkingEnd().IsSet() ? book.WorkingEnd() : book.CurrentMonth();
    for (int year = first.year; year <= last.year; ++year) {
        m_fromYear->addItem(QString::number(year), year);
        m_toYear->addItem(QString::number(year), year);
    }
    for (int month = 1; month <= 12; ++month) {
        m_fromMonth->addItem(QString::number(month));
        m_toMonth->addItem(QString::number(month));
    }
    Choose(m_fromYear, m_fromMonth, first);
    Choose(m_toYear, m_toMonth, last);
    m_order->addItems({QStringLiteral("先頭から"), QStringLiteral("最後から")});
    grid->addWidget(new QLabel(QStringLiteral("期間："), this), 1, 0);
    grid->addWidget(m_fromYear, 1, 1);
    grid->addWidget(m_fromMonth, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("～"), this), 1, 3);
    auto* toRow = new QHBoxLayout;
    toRow->addWidget(m_toYear);
    toRow->addWidget(m_toMonth);
    grid->addLayout(toRow, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("順序："), this), 2, 0);
    grid->addWidget(m_order, 2, 1);
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    m_search = new QPushButton(QStringLiteral("検索する"), this);
    m_search->setObjectName(QStringLiteral("btnSearch"));
    m_next = new QPushButton(QStringLiteral("次を検索"), this);
    m_next->setObjectName(QStringLiteral("btnNext"));
    m_back = new QPushButton(QStringLiteral("戻る"), this);
    m_back->setObjectName(QStringLiteral("btnBack"));
    buttons->addStretch();
    buttons->addWidget(m_search);
    buttons->addWidget(m_next);
    buttons->addWidget(m_back);
    layout->addLayout(buttons);
    // Both buttons start disabled: searching needs a word, and continuing needs a search that has
    // already started.
    m_search->setEnabled(false);
    m_next->setEnabled(false);

    connect(m_word, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_search->setEnabled(!text.isEmpty());
        m_next->setEnabled(false);
        // Dropping the search object makes SearchNext return at once until StartSearch runs again,
        // so a hit is never continued under a changed word.
        m_state.reset();
    });
    connect(m_search, &QPushButton::clicked, this, [this] { StartSearch(); });
    connect(m_next, &QPushButton::clicked, this, [this] { SearchNext(); });
    connect(m_back, &QPushButton::clicked, this, &QDialog::reject);
    // Each end's year and month combos are watched as a pair, so a change to either one rechecks
    // that end against the working span.
    for (auto [year, month] : {std::pair{m_fromYear, m_fromMonth}, std::pair{m_toYear, m_toMonth}}) {
        QComboBox* y = year;
        QComboBox* m = month;
        connect(y, &QComboBox::currentIndexChanged, this, [this, y, m] { ClampSpan(y, m); });
        connect(m, &QComboBox::currentIndexChanged, this, [this, y, m] { ClampSpan(y, m); });
    }
}

TfrmSearch::~TfrmSearch() = default;

// The year lists hold only the span's years, so only the month can fall outside the span. With a
// span of 2020-04 to 2023-09, choosing 2020-01 sets the month to April and choosing 2023-12 sets
// it to September. Changing the month fires the signal again, and the second check finds the value
// in range. Nothing is done when either end of the span is unset.
void TfrmSearch::ClampSpan(QComboBox* year, QComboBox* month)
{
    const TYearMonth first = m_book.WorkingStart();
    const TYearMonth last = m_book.WorkingEnd();
    if (!first.IsSet() || !last.IsSet())
        return;
    const TYearMonth chosen = Chosen(year, month);
    if (chosen < first)
        month->setCurrentIndex(first.month - 1);
    else if (chosen > last)
        month->setCurrentIndex(last.month - 1);
}

void TfrmSearch::StartSearch()
{
    const std::string text = FitToCp932(m_word->text().toStdString());
    // The last argument is true only for the first order item, "先頭から".
    m_state = std::make_unique<MemoSearch>(m_book, text, Chosen(m_fromYear, m_fromMonth), Chosen(m_toYear, m_toMonth),
                                           m_order->currentIndex() == 0);
    // The first hit is sought immediately, so one click shows either a day or the not-found
    // message.
    SearchNext();
}

void TfrmSearch::SearchNext()
{
    if (!m_state)
        return;
    const std::optional<MemoSearchHit> hit = m_state->Next();
    if (hit) {
        if (OnFound)
            OnFound(hit->ym.year, hit->ym.month, hit->day);
        // Focus moves to "次を検索", so pressing Enter continues the search from this hit.
        m_next->setEnabled(true);
        m_next->setFocus();
        return;
    }
    // Without a prompts object no message appears, but focus and the button state still change.
    if (m_prompts)
        m_prompts->MessageDialog(kMemoNotFound, MsgType::Information, Btn::OK, 0, 0);
    m_back->setFocus();
    m_next->setEnabled(false);
}

} // namespace orza
