/*
 * The day memo window and the function that opens it. DayMemoSession holds the shown month and
 * day; LoadDay copies that day's texts into the three day editors, and Save writes them back only
 * when m_modified is set, by re-reading the month into the list and then reloading the day.
 * m_loading is raised while code fills editors or moves the grid's cursor, so those changes
 * neither mark the day modified nor start a day change. Each action that leaves the shown day, or
 * hands the book to other code, calls Save first. OpenDayMemo builds the window from the book's
 * options, runs it modally and writes back what the window changed.
 */
#include "ledger/ui/FrmMemo.h"

#include "core/OrzaBook/OrzaBook.h"
#include "core/UOrzaMonth.h"
#include "core/text/Sjis.h"
#include "ledger/ui/FrmSearch.h"
#include "ledger/ui/SizeMemory.h"
#include "platform/FileOps.h"
#include "platform/FixedFolders.h"
#include "platform/Help.h"
#include "platform/Prompts.h"
#include "platform/qt/HtmlGrid.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>

#include <filesystem>

namespace orza {

namespace {

// The explicit length lets views that are not null-terminated convert correctly.
QString Q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Names the grid's four columns in order, for the stored column widths; ApplyColumns relies on pre
// at index 1 and post at index 3.
constexpr const char* kMemoColumnNames = "date,pre,memo,post";
// The smallest height the common memo pane is given or stored with, so that its caption stays
// clickable.
constexpr int kMinCommonHeight = 20;

// autoDefault is off so that Enter never presses a strip button that merely has the focus.
QPushButton* Button(const QString& text, const char* name, const QString& hint, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    button->setAutoDefault(false);
    return button;
}

// The link names the other state: "merge" while separate and "separate" while merged; LabelLink
// reads any link other than "help" or "separate" as a merge.
QString ColumnLabel(const char* which, bool separate)
{
    return Q(which) + (separate ? QStringLiteral(" (<a href=\"merge\">別カラムにしない</a>） <a href=\"help\">？</a>")
                                : QStringLiteral(" (<a href=\"separate\">別カラムで表示</a>） <a href=\"help\">？</a>"));
}

} // namespace

// CR LF is replaced before lone CR; the other order would turn each CR LF into two line breaks.
// "a\r\nb\rc" becomes "a\nb\nc".
QString MemoTextForEditor(const std::string& stored)
{
    QString text = QString::fromStdString(stored);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// Only LF is replaced, because the editor text holds no CR after MemoTextForEditor.
std::string MemoTextForBook(const QString& shown)
{
    QString text = shown;
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    // What cannot be stored is replaced now, so that what the editor showed
    // after the save is what comes back from the file.
    return FitToCp932(text.toStdString());
}

TfrmMemo::TfrmMemo(TORZA_Book& book, Prompts* prompts, Help* help, const FixedFolders* documents,
                   QWidget* parent)
    : QDialog(parent), m_book(book), m_prompts(prompts), m_help(help), m_folders(documents), m_session(book),
      m_source(std::make_unique<MemoListSource>())
{
    setObjectName(QStringLiteral("frmMemo"));
    setWindowTitle(QStringLiteral("メモ"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    auto* layout = new QVBoxLayout(this);

    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("Panel1"));
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    // The arrow buttons show only an icon: the text is set and then cleared once the icon is in
    // place.
    auto* previous = Button(QStringLiteral("◀"), "spdPreviousMonthMemo", QString(), strip);
    previous->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    previous->setText(QString());
    m_monthLabel = new QLabel(strip);
    m_monthLabel->setObjectName(QStringLiteral("lblMemoYM"));
    auto* next = Button(QStringLiteral("▶"), "spdNextMonthMemo", QString(), strip);
    next->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    next->setText(QString());
    auto* close = Button(QStringLiteral("閉じる"), "btnClose", QStringLiteral("家計簿に戻る"), strip);
    m_delete = Button(QStringLiteral("この日のメモを削除"), "btnDeleteMemo",
                      QStringLiteral("今開いている日付のメモを削除"), strip);
    auto* search = Button(QStringLiteral("メモを検索"), "btnSearch", QStringLiteral("メモの中から文字列を検索する"), strip);
    auto* jump = Button(QStringLiteral("ジャンプ"), "btnJump", QStringLiteral("選択している日付の家計簿を表示"), strip);
    auto* helpButton = Button(QStringLiteral("ヘルプ"), "btnHelp", QString(), strip);
    auto* exportButton = Button(QStringLiteral("エクスポート..."), "btnExport",
                                QStringLiteral("メモをファイルにエクスポート（書き出し）します"), strip);
    stripLayout->addWidget(previous);
    stripLayout->addWidget(m_monthLabel);
    stripLayout->addWidget(next);
    stripLayout->addStretch();
    for (QPushButton* button : {close, m_delete, search, jump, helpButton, exportButton})
        stripLayout->addWidget(button);
    layout->addWidget(strip);

    m_split = new QSplitter(Qt::Horizontal, this);
    // OpenDayMemo finds both splitters by these object names, so the names must stay as they are.
    m_split->setObjectName(QStringLiteral("Splitter1"));
    layout->addWidget(m_split, 1);
    m_list = new HtmlGrid(m_split);
    m_list->setObjectName(QStringLiteral("gridMemo"));
    m_list->SetSource(m_source.get());
    // A link in the list moves to its day; LoadDay's own Save then finds nothing left to write.
    m_source->SetLinkHandler([this](int day) {
        Save();
        LoadDay(day);
    });

    auto* base = new QWidget(m_split);
    base->setObjectName(QStringLiteral("PnlBase"));
    auto* baseLayout = new QVBoxLayout(base);
    baseLayout->setContentsMargins(0, 0, 0, 0);
    m_rightSplit = new QSplitter(Qt::Vertical, base);
    m_rightSplit->setObjectName(QStringLiteral("Splitter2"));
    baseLayout->addWidget(m_rightSplit);
    m_commonPane = new QGroupBox(QStringLiteral("共通メモ"), m_rightSplit);
    m_commonPane->setObjectName(QStringLiteral("ApnlCommon"));
    auto* commonLayout = new QVBoxLayout(m_commonPane);
    m_common = new QPlainTextEdit(m_commonPane);
    m_common->setObjectName(QStringLiteral("MemoCommon"));
    commonLayout->addWidget(m_common);
    m_dayPane = new QGroupBox(m_rightSplit);
    m_dayPane->setObjectName(QStringLiteral("ApnlDay"));
    auto* dayLayout = new QVBoxLayout(m_dayPane);
    m_memo = new QPlainTextEdit(m_dayPane);
    m_memo->setObjectName(QStringLiteral("memoMemo"));
    dayLayout->addWidget(m_memo, 1);
    m_bottom = new QWidget(m_dayPane);
    m_bottom->setObjectName(QStringLiteral("pnlRightBottom"));
    auto* bottomLayout = new QHBoxLayout(m_bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    auto* preBox = new QVBoxLayout;
    m_preLabel = new QLabel(m_bottom);
    m_preLabel->setObjectName(QStringLiteral("HTMLabel1"));
    m_pre = new QPlainTextEdit(m_bottom);
    m_pre->setObjectName(QStringLiteral("memoSub1"));
    preBox->addWidget(m_preLabel);
    preBox->addWidget(m_pre);
    auto* postBox = new QVBoxLayout;
    m_postLabel = new QLabel(m_bottom);
    m_postLabel->setObjectName(QStringLiteral("HTMLabel2"));
    m_post = new QPlainTextEdit(m_bottom);
    m_post->setObjectName(QStringLiteral("memoSub2"));
    postBox->addWidget(m_postLabel);
    postBox->addWidget(m_post);
    bottomLayout->addLayout(preBox);
    bottomLayout->addLayout(postBox);
    // Caps the pre/post strip so the day memo editor keeps most of the pane's height.
    m_bottom->setMaximumHeight(140);
    dayLayout->addWidget(m_bottom);
    // Stretch factor 0 keeps the common pane and the list at their set sizes while the window
    // resizes; extra space goes to the day pane and the right side.
    m_rightSplit->setStretchFactor(0, 0);
    m_rightSplit->setStretchFactor(1, 1);
    m_split->setStretchFactor(0, 0);
    m_split->setStretchFactor(1, 1);

    // The common memo editor is not watched; OpenDayMemo reads its text back once the window has
    // closed.
    for (QPlainTextEdit* editor : {m_memo, m_pre, m_post}) {
        connect(editor, &QPlainTextEdit::textChanged, this, [this] {
            if (!m_loading)
                m_modified = true;
        });
    }
    connect(previous, &QPushButton::clicked, this, [this] { PreviousMonth(); });
    connect(next, &QPushButton::clicked, this, [this] { NextMonth(); });
    connect(close, &QPushButton::clicked, this, [this] { accept(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { DeleteMemo(); });
    connect(search, &QPushButton::clicked, this, [this] { Search(); });
    connect(jump, &QPushButton::clicked, this, [this] { Jump(); });
    connect(helpButton, &QPushButton::clicked, this, [this] {
        if (m_help)
            m_help->Open(kMemoHelpContext);
    });
    connect(exportButton, &QPushButton::clicked, this, [this] { Export(); });
    // Grid rows are zero-based and days one-based. A move within the same row (column only) and
    // any move made while loading do not change the day.
    connect(m_list, &HtmlGrid::currentCellChanged, this, [this](int row, int, int previousRow, int) {
        if (m_loading || row == previousRow || row < 0)
            return;
        Save();
        LoadDay(row + 1);
    });
    connect(m_list, &QAbstractItemView::doubleClicked, this, [this] { Jump(); });
    connect(m_preLabel, &QLabel::linkActivated, this, [this](const QString& link) { LabelLink(link, true); });
    connect(m_postLabel, &QLabel::linkActivated, this, [this](const QString& link) { LabelLink(link, false); });
    // The stored height is floored at kMinCommonHeight, and the book is marked changed only when
    // the value differs.
    connect(m_rightSplit, &QSplitter::splitterMoved, this, [this] {
        const int height = std::max(m_rightSplit->sizes().value(0), kMinCommonHeight);
        if (height != m_book.Options().CommonMemoHeight) {
            m_book.Options().CommonMemoHeight = height;
            m_book.MarkChanged();
        }
    });
    // The pane filters catch clicks on each group box's caption; see eventFilter.
    m_commonPane->installEventFilter(this);
    m_dayPane->installEventFilter(this);

    // These start from the book's options; OpenDayMemo writes them back after the window closes.
    m_preSeparate = book.Options().MemoSM1Sep;
    m_postSeparate = book.Options().MemoSM2Sep;
    m_common->setPlainText(MemoTextForEditor(book.CommonMemo()));
    // A font size of 0 or below keeps the editor's default font, and only the day memo editor
    // takes the size.
    if (book.Options().FontSize > 0) {
        QFont font = m_memo->font();
        font.setPointSize(book.Options().FontSize);
        m_memo->setFont(font);
    }
    resize(760, 520);
}

TfrmMemo::~TfrmMemo()
{
    // Members are destroyed before the QWidget base deletes its children, so the grid would
    // briefly hold a pointer to a destroyed source; detaching it first avoids that.
    m_list->SetSource(nullptr);
}

bool TfrmMemo::ShowMonthAndDay(int year, int month, int day)
{
    // What was typed belongs to the day shown until now.
    Save();
    if (!m_session.ShowMonth({year, month}, day))
        return false;
    // A single-digit month gets a leading space, so month 3 shows as " 3" and the label keeps the
    // width of a two-digit month.
    m_monthLabel->setText(QString::number(year) + QStringLiteral("年") + (month < 10 ? QStringLiteral(" ") : QString()) +
                          QString::number(month) + QStringLiteral("月"));
    // The grid is disabled while its rows are replaced and enabled again before the day is loaded.
    m_list->setEnabled(false);
    FillList();
    m_list->setEnabled(true);
    // Loads the session's day rather than the requested one, since ShowMonth may have changed it.
    LoadDay(m_session.Day());
    return true;
}

void TfrmMemo::FillList()
{
    // With no month in the session the list keeps its old rows.
    const TORZA_Month* month = m_session.CurrentMonth();
    if (!month)
        return;
    // m_loading keeps SetCurrentCell below from firing the row-change handler and starting a
    // Save/LoadDay cycle.
    m_loading = true;
    m_source->SetRows(BuildMemoList(m_book, *month, m_preSeparate, m_postSeparate));
    ApplyColumns();
    // Row is day minus one; the current column is kept, or 0 when the grid has none.
    m_list->SetCurrentCell(m_session.Day() - 1, std::max(m_list->CurrentColumn(), 0));
    m_list->scrollTo(m_list->model()->index(m_session.Day() - 1, 0));
    m_loading = false;
}

void TfrmMemo::ApplyColumns()
{
    m_list->setColumnHidden(1, !m_preSeparate);
    m_list->setColumnHidden(3, !m_postSeparate);
    m_preLabel->setText(ColumnLabel("前メモ", m_preSeparate));
    m_postLabel->setText(ColumnLabel("後メモ", m_postSeparate));
}

void TfrmMemo::LoadDay(int day)
{
    // Leaving a day keeps what was typed into it.
    Save();
    // The session changes day only after Save has stored the old day.
    m_session.SelectDay(day);
    const DayTexts texts = m_session.Load();
    m_loading = true;
    m_memo->setPlainText(MemoTextForEditor(texts.memo));
    m_pre->setPlainText(MemoTextForEditor(texts.before));
    m_post->setPlainText(MemoTextForEditor(texts.after));
    // Only the day memo counts here: a day with just pre or post text leaves Delete disabled.
    m_delete->setEnabled(!texts.memo.empty());
    const TYearMonth ym = m_session.Month();
    m_dayPane->setTitle(QString::asprintf("%d年%d月%d日のメモ", ym.year, ym.month, m_session.Day()));
    m_list->SetCurrentCell(m_session.Day() - 1, std::max(m_list->CurrentColumn(), 0));
    m_modified = false;
    m_loading = false;
}

void TfrmMemo::Save()
{
    if (!m_modified)
        return;
    // Each editor's text gets CR LF line ends and is fitted to CP932 before the session stores it.
    DayTexts texts{MemoTextForBook(m_memo->toPlainText()), MemoTextForBook(m_pre->toPlainText()),
                   MemoTextForBook(m_post->toPlainText())};
    m_session.Save(texts);
    // The flag is cleared before the reload below, so the Save that LoadDay calls first returns at
    // once instead of recursing.
    m_modified = false;
    // The editors show what was stored: characters the book cannot hold
    // became "?".
    const int day = m_session.Day();
    // The list is rebuilt so that its row shows the text just stored.
    FillList();
    LoadDay(day);
}

void TfrmMemo::PreviousMonth()
{
    StepMonth(-1);
}

void TfrmMemo::NextMonth()
{
    StepMonth(1);
}

void TfrmMemo::StepMonth(int months)
{
    Save();
    // A step the session refuses leaves the month unchanged and only beeps, when prompts exist.
    if (!m_session.Step(months)) {
        if (m_prompts)
            m_prompts->Beep();
        return;
    }
    const TYearMonth ym = m_session.Month();
    // ShowMonthAndDay's own Save finds nothing to write at this point.
    ShowMonthAndDay(ym.year, ym.month, m_session.Day());
    // Scrolls so that the day sits on the grid's top row.
    m_list->SetTopRow(m_session.Day() - 1);
    m_list->setFocus();
}

void TfrmMemo::DeleteMemo()
{
    // Without prompts the memo is deleted without asking. Only the day memo is cleared; pre and
    // post stay.
    if (m_prompts &&
        m_prompts->MessageDialog(kMemoDeleteQuestion, MsgType::Confirmation, Btn::YesNo, 0, 0) != Mr::Yes)
        return;
    m_memo->clear();
    // Forced true so that Save writes the emptied memo even if clear() raised no text change.
    m_modified = true;
    Save();
    m_list->setFocus();
    m_delete->setEnabled(false);
}

void TfrmMemo::Jump()
{
    Save();
    const TYearMonth ym = m_session.Month();
    // Jumps only with a hook and a set month; the memo window stays open.
    if (OnJump && ym.IsSet())
        OnJump(ym.year, ym.month, m_session.Day());
}

void TfrmMemo::Search()
{
    Save();
    TfrmSearch dialog(m_book, m_prompts, this);
    // A found memo is shown in this window, which saves the day shown until then.
    dialog.OnFound = [this](int year, int month, int day) { ShowMonthAndDay(year, month, day); };
    // Places the search dialog 50 pixels below the memo editor's top-left corner, pulled back left
    // and up so that it stays inside the screen's free area.
    QPoint place = m_memo->mapToGlobal(QPoint(0, 50));
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        place.setX(std::min(place.x(), area.right() - dialog.width()));
        place.setY(std::min(place.y(), area.bottom() - dialog.height()));
    }
    dialog.move(place);
    dialog.exec();
}

void TfrmMemo::Export()
{
    Save();
    // Without prompts there is no way to ask for a file, so nothing is exported.
    if (!m_prompts)
        return;
    const int answer = m_prompts->MessageDialog(kMemoExportQuestion, MsgType::Confirmation, Btn::YesNoCancel, 0, 0);
    // Yes exports every month, No only the shown month; Cancel or a closed dialog ends here.
    if (answer != Mr::Yes && answer != Mr::No)
        return;
    const bool all = answer == Mr::Yes;
    const std::string csv = MemoCsv(m_book, all, m_session.Month());
    if (csv.empty()) {
        m_prompts->MessageDialog(kMemoNothingToExport, MsgType::Error, Btn::OK, 0, 0);
        return;
    }
    // The proposed name goes into the Documents folder when one is known; otherwise it stays a
    // bare file name.
    std::filesystem::path suggested = std::filesystem::path(MemoExportFileName(m_book, all, m_session.Month()));
    if (m_folders) {
        const std::string documents = m_folders->SpecialFolder(FolderKind::Documents);
        if (!documents.empty())
            suggested = std::filesystem::path(documents) / suggested;
    }
    const std::optional<std::string> file =
        m_prompts->SaveFileName("", suggested.string(), {FileFilter{"CSVファイル", "*.csv"}});
    if (!file)
        return;
    FileOps* files = m_book.Services().files;
    // The CSV is written as Shift JIS; a book without a file service counts as a failed write.
    const FileResult written =
        files ? files->WriteFileAtomic(std::filesystem::path(*file), ToSjis(csv).bytes()) : FileResult::Fail("");
    if (!written) {
        m_prompts->MessageDialog("ファイル「" + *file + "」に書き込めませんでした。", MsgType::Error, Btn::OK, 0, 0);
        return;
    }
    m_prompts->MessageDialog(kMemoExported, MsgType::Information, Btn::OK, 0, 0);
}

void TfrmMemo::SetPreSeparate(bool separate)
{
    m_preSeparate = separate;
    // The list is rebuilt because BuildMemoList lays out its columns by these flags.
    FillList();
}

void TfrmMemo::SetPostSeparate(bool separate)
{
    m_postSeparate = separate;
    FillList();
}

void TfrmMemo::LabelLink(const QString& link, bool pre)
{
    if (link == QStringLiteral("help")) {
        if (m_help)
            m_help->Open(kMemoHelpContext);
        return;
    }
    // Any link other than "separate" (in practice "merge") turns the column off.
    const bool separate = link == QStringLiteral("separate");
    // Typed text is stored first, so the rebuilt list shows it.
    Save();
    if (pre)
        SetPreSeparate(separate);
    else
        SetPostSeparate(separate);
}

void TfrmMemo::ToggleCommonPane()
{
    const int total = m_rightSplit->height();
    const int stored = std::max(m_book.Options().CommonMemoHeight, kMinCommonHeight);
    // Even counts fold the common pane open: the day pane shrinks to a 24-pixel caption and the
    // pre/post strip hides. For a height of 400 that is {376, 24}; odd counts go back to the
    // stored height, e.g. {120, 280}.
    if (m_commonClicks % 2 == 0) {
        m_rightSplit->setSizes({std::max(total - 24, kMinCommonHeight), 24});
        m_bottom->hide();
    } else {
        m_rightSplit->setSizes({stored, std::max(total - stored, 0)});
        m_bottom->show();
    }
    ++m_commonClicks;
    // Resetting the other counter makes the next day-pane toggle start from its first state.
    m_dayClicks = 0;
    m_common->setFocus();
}

void TfrmMemo::ToggleDayPane()
{
    const int total = m_rightSplit->height();
    const int stored = std::max(m_book.Options().CommonMemoHeight, kMinCommonHeight);
    // Even counts shrink the common pane to kMinCommonHeight, e.g. {20, 380} for a height of 400;
    // odd counts give it back the stored height.
    const int collapsed = m_dayClicks % 2 == 0 ? kMinCommonHeight : stored;
    m_rightSplit->setSizes({collapsed, std::max(total - collapsed, 0)});
    m_bottom->show();
    ++m_dayClicks;
    m_commonClicks = 0;
    m_memo->setFocus();
}

void TfrmMemo::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = mods.testFlag(Qt::ControlModifier);
    const bool shift = mods.testFlag(Qt::ShiftModifier);
    const bool alt = mods.testFlag(Qt::AltModifier);
    if (alt && event->key() == Qt::Key_C) {
        ToggleCommonPane();
    } else if (alt && event->key() == Qt::Key_D) {
        ToggleDayPane();
    } else if (ctrl && ((event->key() == Qt::Key_Left && !shift) || event->key() == Qt::Key_B)) {
        PreviousMonth();
    } else if (ctrl && ((event->key() == Qt::Key_Right && !shift) || event->key() == Qt::Key_N)) {
        NextMonth();
    } else if (ctrl && event->key() == Qt::Key_F) {
        Search();
    } else {
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool TfrmMemo::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // A click on a pane's caption strip (above its editor) folds it.
        auto* pane = qobject_cast<QGroupBox*>(watched);
        // The cast holds because a MouseButtonPress event is always a QMouseEvent.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The caption strip is taken as the top 20 pixels of the group box; such clicks are
        // consumed, and clicks below reach the editor.
        if (pane && mouse->position().y() < 20) {
            if (pane == m_commonPane)
                ToggleCommonPane();
            else if (pane == m_dayPane)
                ToggleDayPane();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmMemo::StoreWindowPlace()
{
    TORZA_BookOptions& options = m_book.Options();
    const QRect bounds = geometry();
    // Any change of position, size or list width marks the book changed; the values are then
    // stored in every case.
    if (bounds.left() != options.MemoWinLeft || bounds.top() != options.MemoWinTop)
        m_book.MarkChanged();
    const int split = m_split->sizes().value(0);
    if (bounds.width() != options.MemoWinWidth || bounds.height() != options.MemoWinHeight ||
        split != options.MemoWinSplit)
        m_book.MarkChanged();
    options.MemoWinLeft = bounds.left();
    options.MemoWinTop = bounds.top();
    options.MemoWinWidth = bounds.width();
    options.MemoWinHeight = bounds.height();
    // Stored as at least 1, because OpenDayMemo reads a split of 0 as "no stored place" and would
    // centre the window instead.
    options.MemoWinSplit = std::max(split, 1);
}

// done runs for both accept and reject, so closing by button, Escape or the title bar saves the
// day and stores the window's place.
void TfrmMemo::done(int result)
{
    Save();
    StoreWindowPlace();
    QDialog::done(result);
}

void OpenDayMemo(QWidget* parent, TORZA_Book& book, double date, Prompts* prompts, Help* help,
                 const FixedFolders* documents, const MemoWindowHooks& hooks)
{
    TfrmMemo window(book, prompts, help, documents, parent);
    TORZA_BookOptions& options = book.Options();
    // Widths are restored before any month is shown, while all columns are still visible.
    RestoreColumnWidths(book, *window.List(), "gridMemo", kMemoColumnNames);
    const DateTimeParts day = SplitDayCount(date);
    // A date whose month the book does not hold opens no window and changes no option.
    if (!window.ShowMonthAndDay(day.year, day.month, day.day))
        return;
    window.OnJump = hooks.jump;
    // Raises an old or zero height to the floor before it is used for the sizes below.
    options.CommonMemoHeight = std::max(options.CommonMemoHeight, kMinCommonHeight);
    // A nonzero split means a place was stored by an earlier close; otherwise the window is
    // centred on the parent, if there is one.
    if (options.MemoWinSplit != 0) {
        window.setGeometry(options.MemoWinLeft, options.MemoWinTop, options.MemoWinWidth, options.MemoWinHeight);
    } else if (parent) {
        window.move(parent->geometry().center() - window.rect().center());
    }
    // Shown first for the pane sizes: it must be modal already then, as a
    // visible window does not become modal when exec shows it again.
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
    // The splitters only have a real size once the window is shown, so their sizes are set here,
    // before exec.
    auto* splitter = window.findChild<QSplitter*>(QStringLiteral("Splitter2"));
    if (splitter)
        splitter->setSizes({options.CommonMemoHeight, std::max(splitter->height() - options.CommonMemoHeight, 0)});
    if (options.MemoWinSplit > 0) {
        if (auto* split = window.findChild<QSplitter*>(QStringLiteral("Splitter1")))
            split->setSizes({options.MemoWinSplit, std::max(split->width() - options.MemoWinSplit, 0)});
    }
    window.exec();

    if (options.MemoSM1Sep != window.PreSeparate() || options.MemoSM2Sep != window.PostSeparate()) {
        options.MemoSM1Sep = window.PreSeparate();
        options.MemoSM2Sep = window.PostSeparate();
        book.MarkChanged();
    }
    // Both optional columns are shown again so that the widths are stored with all four columns
    // visible.
    window.List()->setColumnHidden(1, false);
    window.List()->setColumnHidden(3, false);
    StoreColumnWidths(book, *window.List(), "gridMemo", kMemoColumnNames);
    // The common memo is converted like day memos and written only when it differs from the book's
    // copy.
    std::string common = MemoTextForBook(window.CommonEditor()->toPlainText());
    if (common != book.CommonMemo()) {
        book.SetCommonMemo(std::move(common));
        book.MarkChanged();
    }
}

} // namespace orza
