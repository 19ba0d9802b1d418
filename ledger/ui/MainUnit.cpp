/*
 * Builds and runs the main window of an open book: a tab widget of pages (notices, the ledger with
 * its calendar, summary, toolbar, grid and common memo, then the setting pages), plus menus,
 * toolbar and popup actions made from the command table and tied to handlers by command id.
 * SetBook attaches a book: it restores sizes, builds a fresh LedgerGridView with its hooks and the
 * report host, then InitBookView prepares the book and shows its opening month. Showing a month
 * always goes ShowMonth, then RefreshMonth, which updates the view, the title, the month buttons
 * and the surroundings. Closing runs closeEvent, then CloseQuery (memo, sizes, save), then
 * CloseBookView, which hides the window and reports to the host through OnCloseBook.
 */
#include "ledger/ui/MainUnit.h"

#include "books/BackupMaker.h"
#include "books/ui/FrmBackupOption.h"
#include "books/ui/FrmPassword.h"
#include "books/ui/FrmStartYear.h"
#include "core/OrzaBook/OrzaBook.h"
#include "core/text/Sjis.h"
#include "credit/ui/CardCommands.h"
#include "credit/ui/CreditCardPage.h"
#include "schedule/ui/AutoFillPage.h"
#include "schedule/ui/HolidayPage.h"
#include "import/ui/ImportCommand.h"
#include "ledger/LedgerGridSource.h"
#include "ledger/MoneyTransferEntry.h"
#include "ledger/MonthView.h"
#include "ledger/SupportLists.h"
#include "ledger/ui/ClassificationPage.h"
#include "ledger/ui/ClassificationTreeWidget.h"
#include "ledger/ui/DayCountDate.h"
#include "ledger/ui/FrmCalc.h"
#include "ledger/ui/FrmCalendar.h"
#include "ledger/ui/FrmClassificationTree.h"
#include "ledger/ui/FrmEditSupportEntry.h"
#include "ledger/ui/FrmJump.h"
#include "ledger/ui/FrmMoveMoney.h"
#include "ledger/ui/FrmOption.h"
#include "ledger/ui/FrmProgress.h"
#include "ledger/ui/BalloonHint.h"
#include "ledger/ui/LabelMenus.h"
#include "reports/ui/ReportHost.h"
#include "reports/ui/UnitRetrieve.h"
#include "ledger/ui/LedgerGridView.h"
#include "ledger/ui/LedgerOutput.h"
#include "ledger/ui/SizeMemory.h"
#include "platform/Help.h"
#include "platform/Prompts.h"
#include "platform/SettingsStore.h"
#include "platform/qt/HtmlGrid.h"
#include "platform/qt/QtHttp.h"
#include "platform/qt/QtProcessRunner.h"
#include "platform/qt/ReadableColours.h"
#include "platform/qt/WindowFit.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollArea>
#include <QShowEvent>
#include <QTabBar>
#include <QTimer>
#include <QStandardPaths>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <array>

namespace orza {

namespace {

// Uses the view's size rather than a terminator, so the text need not end in a null character.
QString Q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The int packs red in its lowest byte, then green, then blue; for example 0x123456 gives red
// 0x56, green 0x34 and blue 0x12.
QColor ColourOf(int bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// The book keeps CR LF line ends; the memo box uses LF.
QString MemoForDisplay(const std::string& stored)
{
    QString text = QString::fromStdString(stored);
    // CR LF pairs are replaced before lone CRs; in the other order each CR LF would turn into two
    // line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// The inverse of MemoForDisplay: LF back to CR LF, then fitted to CP932. StoreCommonMemo compares
// the result with the stored memo, so an unchanged memo has to come back as the same bytes or the
// book would be marked changed on every focus loss.
std::string MemoForBook(const QString& shown)
{
    QString text = shown;
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return FitToCp932(text.toStdString());
}

// Keys under the "size" section of the per-user settings, read by StoredLedgerWidths; entry i
// names ledger column i, so the order must follow the grid's columns.
constexpr std::array<const char*, kLedgerColumns> kLegacyWidthNames{
    "day", "place", "comment", "income", "outgo", "div", "bank", "left"};

// The names the book's size memory stores the ledger columns under.
constexpr const char* kLedgerColumnNames = "date,shop,comment,income,expense,classification,account,balance";
// Keys for the quick summary's column widths under "gridss"; they follow the order of
// kSummaryHeaders.
constexpr const char* kSummaryColumnNames = "date,income,expense,pre,memo,post";

// The first version whose stored window size includes the left pane.
constexpr int kLeftPaneVersion = 500;

// The steps of opening a book the progress window counts besides its months.
constexpr int kOpeningSteps = 14;

// What a link or key of the ledger shows while its window is not built.
constexpr const char* kNotBuiltStatus = "この機能は現在準備中です。";

// The summary table is created with exactly this many columns, and these become its header labels.
constexpr std::array<const char*, 6> kSummaryHeaders{"日付",   "収入計",     "支出計",
                                                     "前メモ", "日記見出し", "後メモ"};

// Page help of the F1 key.
int PageHelpContext(MainPage page)
{
    // Maps the page in front to the help context the F1 action opens; Notice, Report and any value
    // the switch does not list share context 2, the same one the notice panel's help link opens.
    switch (page) {
    case MainPage::Ledger:
        return 38;
    case MainPage::Classification:
        return 42;
    case MainPage::Accounts:
        return 44;
    case MainPage::Cards:
        return 46;
    case MainPage::AutoFill:
        return 48;
    case MainPage::Holidays:
        return 50;
    case MainPage::Notice:
    case MainPage::Report:
        return 2;
    }
    return 2;
}

// The help panel above the notices. Links to addresses the program was not
// given are left out rather than shown dead.
QString NoticeHelpHtml(const MainWindowServices& services)
{
    // The hrefs are keywords rather than addresses: the label does not open links itself, and
    // OnNoticeLink turns each keyword into an action.
    QString html = QStringLiteral(
        "使い方が分からない時は <a href=\"openhelp\">ヘルプの目次</a> をご覧ください"
        "（画面上の <a href=\"openhelpmenu\">ヘルプメニュー</a> からも開けます）。");
    if (!services.homePageUrl.empty())
        html += QStringLiteral("最新の情報は <a href=\"homepage\">Orza家計簿のホームページ</a> でご案内しています。");
    QStringList contacts;
    if (!services.userVoiceUrl.empty())
        contacts << QStringLiteral("<a href=\"uservoice\">ユーザーボイス</a>");
    if (!services.supportMailAddress.empty()) {
        // The address is HTML-escaped before it goes into the href, so characters such as quotes
        // or ampersands cannot break the markup; OnNoticeLink hands the whole mailto link to the
        // desktop.
        const QString address = QString::fromStdString(services.supportMailAddress).toHtmlEscaped();
        contacts << QStringLiteral("<a href=\"mailto:%1\">メール</a>").arg(address);
    }
    // With neither a voice address nor a mail address there is no contact sentence at all, only
    // the help and home page lines.
    if (!contacts.empty())
        html += QStringLiteral("<br>ご意見・ご要望は ") + contacts.join(QStringLiteral(" または ")) +
                QStringLiteral(" でお寄せください。");
    return html;
}

// A page holding only a centred label. Its object name is how InitBookView later finds it with
// findChild to install content, and its layout is a QVBoxLayout, which BuildLayout relies on when
// it inserts the balance caption.
QWidget* PlaceholderPage(const QString& name, QWidget* parent)
{
    auto* page = new QWidget(parent);
    page->setObjectName(name);
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(QStringLiteral("この画面は現在準備中です。"), page);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    return page;
}

} // namespace

// ---- construction --------------------------------------------------------------

TfrmMain::TfrmMain(MainWindowServices services, QWidget* parent)
    : QMainWindow(parent), m_services(std::move(services))
{
    // The order matters. BuildCommands puts actions on the toolbar and the date panel that
    // BuildLedgerPage creates, ConnectCommands needs the actions BuildCommands made, and ShowPage
    // comes after the menus exist so that PageChanged does not return early.
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(Q(kAppTitle));
    BuildLayout();
    BuildCommands();
    ConnectCommands();
    BuildSurroundings();
    // Switching to the ledger tab emits currentChanged, so PageChanged sets the menus and the
    // focus for the ledger page.
    ShowPage(MainPage::Ledger);
    // Until a book is shown these would act on nothing.
    for (const char* id : {"menuOpenKakeibo", "mnMakeBackup", "mnPasswordSetting", "mnPrint",
                           "menuCSVSave", "menuStartYear"})
        SetCommandEnabled(id, false);
    // A default size only: SetBook replaces it when the book has a stored window size.
    resize(980, 680);
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::BuildLayout()
{
    // ShowPage and CurrentPage convert directly between MainPage and a tab index, so the order of
    // the addTab calls below has to follow the order of that enum.
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pnlTop"));

    auto* notice = new QWidget(m_pages);
    notice->setObjectName(QStringLiteral("tabNotice"));
    auto* noticeLayout = new QVBoxLayout(notice);
    auto* noticeHelp = new QLabel(NoticeHelpHtml(m_services), notice);
    noticeHelp->setObjectName(QStringLiteral("HTMLStaticText1"));
    noticeHelp->setTextFormat(Qt::RichText);
    noticeHelp->setWordWrap(true);
    noticeHelp->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // Keeping this false makes a click emit linkActivated with the keyword instead of opening it
    // as a URL.
    noticeHelp->setOpenExternalLinks(false);
    connect(noticeHelp, &QLabel::linkActivated, this, &TfrmMain::OnNoticeLink);
    noticeLayout->addWidget(noticeHelp);
    // The update check writes the notice page in here.
    auto* noticeText = new QTextBrowser(notice);
    noticeText->setObjectName(QStringLiteral("Browser"));
    noticeText->setHtml(QStringLiteral("<p>Orza家計簿からのお知らせはここに表示されます。</p>"));
    noticeLayout->addWidget(noticeText, 1);
    m_pages->addTab(notice, QStringLiteral("お知らせ"));

    m_pages->addTab(BuildLedgerPage(), QStringLiteral("家計簿をつける"));
    m_pages->addTab(PlaceholderPage(QStringLiteral("tabReport"), m_pages),
                    QStringLiteral("予算と実績"));
    // The page scrolls rather than holding the window at its own height.
    auto* classificationScroll = new QScrollArea(m_pages);
    classificationScroll->setWidgetResizable(true);
    classificationScroll->setFrameShape(QFrame::NoFrame);
    m_classificationPage = new ClassificationPage(classificationScroll);
    m_classificationPage->setObjectName(QStringLiteral("tabDiv"));
    m_classificationPage->SetHelp(m_services.help);
    classificationScroll->setWidget(m_classificationPage);
    m_pages->addTab(classificationScroll, QStringLiteral("費目設定"));

    QWidget* bank = PlaceholderPage(QStringLiteral("tabBank"), m_pages);
    m_balanceCaption = new QLabel(bank);
    m_balanceCaption->setObjectName(QStringLiteral("lblBalanceCaption"));
    m_balanceCaption->setTextFormat(Qt::RichText);
    m_balanceCaption->setAutoFillBackground(true);
    SetFixedColours(*m_balanceCaption, QColor(0x33, 0x55, 0x99), Qt::white);
    // The cast relies on PlaceholderPage giving the page a QVBoxLayout; index 0 puts the caption
    // above the centred label.
    static_cast<QVBoxLayout*>(bank->layout())->insertWidget(0, m_balanceCaption);
    m_pages->addTab(bank, QStringLiteral("口座設定"));

    m_pages->addTab(PlaceholderPage(QStringLiteral("tabCredit"), m_pages),
                    QStringLiteral("ｸﾚｼﾞｯﾄｶｰﾄﾞ設定"));
    m_pages->addTab(PlaceholderPage(QStringLiteral("tabAuto"), m_pages), QStringLiteral("自動記入"));
    m_pages->addTab(PlaceholderPage(QStringLiteral("tabHoliday"), m_pages),
                    QStringLiteral("休日設定"));
    setCentralWidget(m_pages);
    // Every tab switch, whether from a click, a mode command or ShowPage, goes through
    // PageChanged.
    connect(m_pages, &QTabWidget::currentChanged, this, [this] { PageChanged(); });

    statusBar()->setObjectName(QStringLiteral("StatusBar"));
}

// The ledger tab is a horizontal splitter: the left pane holds the calendar and the quick summary,
// and the right pane holds the toolbar row over a vertical splitter of grid and common memo.
QWidget* TfrmMain::BuildLedgerPage()
{
    auto* page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("tabChoubo"));
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);

    m_leftSplitter = new QSplitter(Qt::Horizontal, page);
    m_leftSplitter->setObjectName(QStringLiteral("SplitterLeftPane"));
    pageLayout->addWidget(m_leftSplitter);

    // Left: calendar and the quick summary.
    m_leftPane = new QWidget(m_leftSplitter);
    m_leftPane->setObjectName(QStringLiteral("pnlLeftPaneMain"));
    auto* leftLayout = new QVBoxLayout(m_leftPane);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto* calendarPanel = new QGroupBox(QStringLiteral("カレンダー"), m_leftPane);
    calendarPanel->setObjectName(QStringLiteral("pnlCalendar"));
    auto* calendarLayout = new QVBoxLayout(calendarPanel);
    m_calendar = new BookCalendar(calendarPanel);
    m_calendar->setObjectName(QStringLiteral("calLeftPane"));
    // No week numbers, only the days.
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendarLayout->addWidget(m_calendar);
    leftLayout->addWidget(calendarPanel);
    // Only the user's clicks navigate; the program's own syncing does not
    // emit clicked.
    connect(m_calendar, &QCalendarWidget::clicked, this,
            [this](QDate date) { GoToDate(DayCountOfDate(date), true); });
    // The month and year buttons of the calendar navigate as well; the
    // program's own syncing sets the page with the signals blocked.
    connect(m_calendar, &QCalendarWidget::currentPageChanged, this, [this](int year, int month) {
        if (m_book && m_book->CurrentMonth() != TYearMonth{year, month})
            GoToDate(DayCountOfDate(QDate(year, month, 1)), true);
    });

    auto* summaryPanel = new QGroupBox(QStringLiteral("簡易集計・日記一覧"), m_leftPane);
    summaryPanel->setObjectName(QStringLiteral("pnlSummary"));
    auto* summaryLayout = new QVBoxLayout(summaryPanel);
    // Starts with no rows; the columns come from kSummaryHeaders.
    m_summary = new QTableWidget(0, static_cast<int>(kSummaryHeaders.size()), summaryPanel);
    m_summary->setObjectName(QStringLiteral("gridSummary"));
    QStringList summaryHeaders;
    for (const char* header : kSummaryHeaders)
        summaryHeaders << Q(header);
    m_summary->setHorizontalHeaderLabels(summaryHeaders);
    m_summary->verticalHeader()->hide();
    // The summary only shows data; choosing one of its rows navigates rather than edits.
    m_summary->setEditTriggers(QAbstractItemView::NoEditTriggers);
    summaryLayout->addWidget(m_summary);
    m_summarySettings = new QLabel(QStringLiteral("<a href=\"settings\">[設定...]</a>"), summaryPanel);
    m_summarySettings->setObjectName(QStringLiteral("lblSSSettings"));
    // Opens the options dialog at its quick summary page.
    connect(m_summarySettings, &QLabel::linkActivated, this, [this] { OpenOptions(true); });
    summaryLayout->addWidget(m_summarySettings, 0, Qt::AlignRight);
    leftLayout->addWidget(summaryPanel, 1);

    // Right: toolbar, the grid and the common memo.
    auto* right = new QWidget(m_leftSplitter);
    right->setObjectName(QStringLiteral("pnlRightPane"));
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto* toolRow = new QHBoxLayout;
    m_toolbar = new QToolBar(right);
    m_toolbar->setObjectName(QStringLiteral("ToolBarMain"));
    m_datePanel = new QLabel(right);
    m_datePanel->setObjectName(QStringLiteral("AdvPanelDate"));
    m_datePanel->setAlignment(Qt::AlignCenter);
    m_datePanel->setMinimumWidth(110);
    m_datePanel->setCursor(Qt::PointingHandCursor);
    // A click on the date panel is caught in eventFilter and opens the jump dialog.
    m_datePanel->installEventFilter(this);
    m_infoPanel = new QLabel(right);
    m_infoPanel->setObjectName(QStringLiteral("AdvPanelStLabel"));
    toolRow->addWidget(m_toolbar);
    // The information panel takes whatever width the toolbar leaves.
    toolRow->addWidget(m_infoPanel, 1);
    rightLayout->addLayout(toolRow);

    m_memoSplitter = new QSplitter(Qt::Vertical, right);
    m_memoSplitter->setObjectName(QStringLiteral("SplitterCommonMemo"));
    // The grid gets its source (and its keys, drawing and popup) with the
    // book, in SetBook.
    m_grid = new HtmlGrid(m_memoSplitter);
    m_grid->setObjectName(QStringLiteral("GridMain"));
    // Each column resize runs LedgerColumnResized, which ignores resizes made while
    // m_fittingColumns is set.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this] { LedgerColumnResized(); });

    m_memoPanel = new QGroupBox(QStringLiteral("共通メモ（ToDo、備忘録などにお使いください）"),
                                m_memoSplitter);
    m_memoPanel->setObjectName(QStringLiteral("pnlRightBottomPane"));
    // Unticking the box folds the panel away.
    m_memoPanel->setCheckable(true);
    KeepTitleWhole(*m_memoPanel);
    auto* memoLayout = new QVBoxLayout(m_memoPanel);
    m_memo = new QPlainTextEdit(m_memoPanel);
    m_memo->setObjectName(QStringLiteral("memoMain"));
    m_memo->installEventFilter(this);
    memoLayout->addWidget(m_memo);
    // Only the editor is hidden, so the title with its tick box stays in place to unfold it again.
    connect(m_memoPanel, &QGroupBox::toggled, m_memo, &QWidget::setVisible);
    // The grid takes the extra height and the memo keeps its own.
    m_memoSplitter->setStretchFactor(0, 1);
    m_memoSplitter->setStretchFactor(1, 0);
    rightLayout->addWidget(m_memoSplitter, 1);

    // Only widths and heights the user set are stored back into the book.
    connect(m_leftSplitter, &QSplitter::splitterMoved, this, [this] { m_leftPaneMoved = true; });
    connect(m_memoSplitter, &QSplitter::splitterMoved, this, [this] { m_memoMoved = true; });
    m_leftSplitter->setStretchFactor(0, 0);
    m_leftSplitter->setStretchFactor(1, 1);
    // 220 matches the left width SetBook uses when the book has none stored.
    m_leftSplitter->setSizes({220, 760});
    return page;
}

// Decides whether a command can be enabled at all: backup options, home page and help depend on
// the services the window got, the only export command is the CSV save, and everything else is
// left to FeatureBuilt.
bool TfrmMain::CommandAvailable(const MainCommand& command) const
{
    switch (command.feature) {
    case CommandFeature::BackupOptions:
        return m_services.backupSettings != nullptr;
    case CommandFeature::HomePage:
        return !m_services.homePageUrl.empty();
    case CommandFeature::Help:
        return m_services.help != nullptr;
    case CommandFeature::Export:
        // The grid popup's copy is for the grids of other pages.
        return std::string_view(command.id) == "menuCSVSave";
    default:
        return FeatureBuilt(command.feature);
    }
}

void TfrmMain::BuildCommands()
{
    // The menus appear on the menu bar in this order; m_menus keys each one by its CommandMenu so
    // commands can find their menu.
    for (CommandMenu menu : {CommandMenu::File, CommandMenu::Edit, CommandMenu::Function,
                              CommandMenu::Mode, CommandMenu::Settings, CommandMenu::Help}) {
        QMenu* created = menuBar()->addMenu(Q(MenuCaption(menu)));
        m_menus[menu] = created;
    }
    m_menus[CommandMenu::Edit]->setObjectName(QStringLiteral("menuEdit"));
    // Before the Edit menu opens, its row commands are refreshed for the cursor row, so their
    // state matches the row and the copy buffer at that moment.
    connect(m_menus[CommandMenu::Edit], &QMenu::aboutToShow, this, [this] {
        if (m_view)
            UpdateRowCommands(m_view->CursorRow());
    });
    m_menus[CommandMenu::Function]->setObjectName(QStringLiteral("menuFunction"));
    // The chart drop-down, the help drop-down and the grid popup are not on the menu bar; they
    // hang from a command, a toolbar button and the grid.
    auto* chartMenu = new QMenu(Q(MenuCaption(CommandMenu::ChartDrop)), this);
    chartMenu->setObjectName(QStringLiteral("pmOpenChart"));
    m_menus[CommandMenu::ChartDrop] = chartMenu;
    auto* helpMenu = new QMenu(Q(MenuCaption(CommandMenu::HelpDrop)), this);
    helpMenu->setObjectName(QStringLiteral("pmnPopupHelp"));
    m_menus[CommandMenu::HelpDrop] = helpMenu;
    m_gridPopup = new QMenu(this);
    m_gridPopup->setObjectName(QStringLiteral("popupGridMain"));
    m_menus[CommandMenu::GridPopup] = m_gridPopup;

    // One QAction per command in the table, named by the command id, which Run, Action and
    // SetCommandEnabled look up later.
    for (const MainCommand& command : MainCommands()) {
        auto* action = new QAction(Q(command.caption), this);
        action->setObjectName(Q(command.id));
        // An empty shortcut string means no key; the text is parsed in the portable form, such as
        // "Ctrl+S".
        if (*command.shortcut)
            action->setShortcut(QKeySequence(Q(command.shortcut), QKeySequence::PortableText));
        // The starting state is only availability; the constructor then disables the commands that
        // need a book.
        action->setEnabled(CommandAvailable(command));
        m_actions.emplace(command.id, action);
        // Every command keeps its key wherever it is listed.
        addAction(action);
        // The grid's popup lists the row commands for the row's kind itself
        // (copy, paste, insert, delete, card items, balance adjustment); the
        // window adds only what concerns the whole grid, so nothing shows
        // twice and no card item shows on other rows.
        const bool cardRowItem = command.menu == CommandMenu::GridPopup
                              && (command.feature == CommandFeature::Credit
                                  || command.feature == CommandFeature::CardMethods);
        // Every other menu value must have been created above, because m_menus.at throws
        // std::out_of_range for a missing one.
        switch (command.menu) {
        case CommandMenu::ToolbarOnly:
        case CommandMenu::Hidden:
            break;
        default:
            if (!cardRowItem)
                m_menus.at(command.menu)->addAction(action);
        }
        // An empty toolbar string keeps the command off the toolbar; the date panel is placed
        // right after the previous-month button, so it sits between the month arrows when
        // next-month follows in the table.
        if (*command.toolbar) {
            m_toolbar->addAction(action);
            if (std::string_view(command.toolbar) == "tbGoPreviousMonth")
                m_toolbar->addWidget(m_datePanel);
        }
    }
    // Ctrl+C in the grid copies rows; the popup's copy of the whole grid as
    // text shows the same key but takes it only inside the open popup, so
    // the two never compete for one key press.
    m_actions.at("pmnCopyGridAsText")->setShortcutContext(Qt::WidgetShortcut);
    // The chart drop-down hangs from its command, and the menu repeats it.
    m_actions.at("mnShowChart")->setMenu(chartMenu);
    // The help drop-down opens on a click, because the button has no action of its own.
    auto* helpButton = new QToolButton(m_toolbar);
    helpButton->setObjectName(QStringLiteral("tbHelp"));
    helpButton->setText(QStringLiteral("ヘルプ"));
    helpButton->setMenu(helpMenu);
    helpButton->setPopupMode(QToolButton::InstantPopup);
    m_toolbar->addWidget(helpButton);

    // Captions that carry the product's name are set here, in one place.
    m_actions.at("menuHomePage")->setText(QStringLiteral("Orza家計簿のホームページを見る(&H)"));
    m_actions.at("pmnHelpBasics")->setText(QStringLiteral("Orza家計簿") +
                                            QStringLiteral("の基本的な使い方"));
}

// Ties a handler to the action of the given id; at() throws for an id the table lacks, and a
// second call for the same id adds a second handler instead of replacing the first.
void TfrmMain::Run(std::string_view id, const std::function<void()>& handler)
{
    connect(m_actions.at(std::string(id)), &QAction::triggered, this, [handler] { handler(); });
}

void TfrmMain::ConnectCommands()
{
    // Calls a host callback only if it is set. The lambdas below capture this and read OnOpenBook
    // and the others when the command fires, so callbacks the factory sets after construction are
    // still used.
    auto fire = [](const std::function<void()>& event) {
        if (event)
            event();
    };
    // Opening and creating a book both go to the host's open callback.
    Run("menuOpenKakeibo", [this, fire] { fire(OnOpenBook); });
    Run("menuNewKakeibo", [this, fire] { fire(OnOpenBook); });
    Run("pmnSaveActiveBook", [this] { SaveBook(); });
    Run("mnMakeBackup", [this] { MakeBackup(); });
    // The flag marks the close as a restore request; if the close is refused (the save question
    // was cancelled), it is cleared again so a later plain close is not taken for one.
    Run("mnRestoreFromBackup", [this] {
        m_restoreRequested = true;
        if (!close())
            m_restoreRequested = false;
    });
    Run("mnPasswordSetting", [this] {
        if (m_book)
            RunPasswordCommand(this, *m_book, *m_services.prompts, m_services.help);
    });
    Run("mnOpenAutoBackupFolder", [this, fire] { fire(OnOpenBackupFolder); });
    Run("menuCloseKakeibo", [this] { close(); });
    Run("mnCloseWithoutDataSave", [this] { CloseWithoutSaving(); });
    Run("menuPreviousMonth", [this] { PreviousMonth(); });
    Run("menuNextMonth", [this] { NextMonth(); });
    Run("menuJump", [this] { JumpToDate(); });
    Run("menuSearch", [this] {
        if (m_reports)
            m_reports->OpenSearch();
    });
    // The chart command itself opens the month breakdown; its drop-down offers the other charts.
    Run("mnShowChart", [this] { OpenReport(static_cast<int>(StandardReport::MonthBreakdown)); });
    const std::pair<const char*, StandardReport> reports[] = {
        {"pmnChartMonthBreakdown", StandardReport::MonthBreakdown},
        {"pmnChartMonthly", StandardReport::MonthlyChart},
        {"pmnChartBalances", StandardReport::BalanceChart},
        {"pmnChartYears", StandardReport::YearsChart},
        {"pmnReportYears", StandardReport::Years},
        {"pmnReportMonths", StandardReport::Months},
        {"pmnReportWeeks", StandardReport::Weeks},
        {"pmnReportDays", StandardReport::Days},
    };
    // The init-capture copies the binding, because a structured binding cannot be captured by a
    // lambda in C++17.
    for (const auto& [id, kind] : reports)
        Run(id, [this, kind = kind] { OpenReport(static_cast<int>(kind)); });
    Run("pmnRecentReports", [this] {
        if (m_reports)
            m_reports->OpenRecent(QCursor::pos());
    });
    Run("menuStartYear", [this] { ChangeStartMonth(); });
    // Shows or hides the left pane; ToggleLeftPane acts only on the ledger page.
    Run("N39", [this] { ToggleLeftPane(); });
    // Row commands act on the view's cursor row and only while the ledger page is in front, since
    // their keys are window-wide.
    Run("menuDelete", [this] {
        if (m_view && OnLedgerPage())
            m_view->DeleteRow(m_view->CursorRow());
    });
    Run("menuCopy", [this] { CopyRows(); });
    Run("menuPaste", [this] {
        if (m_view && OnLedgerPage())
            m_view->Paste(m_view->CursorRow());
    });
    Run("menuInsert", [this] {
        if (m_view && OnLedgerPage())
            m_view->InsertRow(m_view->CursorRow());
    });
    Run("tbUP", [this] {
        if (m_view && OnLedgerPage())
            m_view->MoveEntry(m_view->CursorRow(), true);
    });
    Run("tbDown", [this] {
        if (m_view && OnLedgerPage())
            m_view->MoveEntry(m_view->CursorRow(), false);
    });
    Run("N14", [this] { MoveMoney(); });
    Run("mnAddNewTags", [this] {
        if (LabelMenusOnCursorRow())
            m_labelMenus->AddLabels();
    });
    Run("mnEditTags", [this] {
        if (LabelMenusOnCursorRow())
            m_labelMenus->OpenEditor();
    });
    Run("mnEditShopEntry", [this] { EditInputAssist(SupportListKind::Shops); });
    Run("mnEditCommentEntry", [this] { EditInputAssist(SupportListKind::Descriptions); });
    // Runs the card repayment on the cursor row's entry and refreshes the month when the action
    // reports a change.
    Run("mnNewCreditReimburse", [this] {
        if (m_book && m_view
            && RunCardRowAction(this, *m_book, m_view->Rows().Entry(CursorRow()), CardRowAction::Repayment,
                                m_services.prompts, m_services.help))
            RefreshMonth();
    });
    Run("mnUndo", [this] {
        if (m_view && OnLedgerPage())
            m_view->Undo();
    });
    // Each mode command brings its page to the front.
    const std::array<std::pair<const char*, MainPage>, 7> modes{{
        {"mnModeInputKakeibo", MainPage::Ledger},
        {"mnModeReport", MainPage::Report},
        {"mnModeDivision", MainPage::Classification},
        {"mnModeBank", MainPage::Accounts},
        {"mnModeCredit", MainPage::Cards},
        {"mnModeAuto", MainPage::AutoFill},
        {"mnModeHoliday", MainPage::Holidays},
    }};
    for (const auto& [id, page] : modes) {
        // Copied into a plain variable for the same reason as the reports above.
        const MainPage target = page;
        Run(id, [this, target] { ShowPage(target); });
    }
    Run("pmnResetGridColumnSize", [this] { ResetGridColumnSize(); });
    Run("pmnResetCommonMemoAreaSize", [this] { ResetCommonMemoAreaSize(); });
    Run("mnAutoBackupOption", [this] { AutoBackupOptions(); });
    Run("menuOption", [this] { OpenOptions(); });
    Run("mnPrinterSetting", [this] { Output().PrinterSetup(); });
    // Printing needs a book, a view and the ledger page, and prints the month shown.
    Run("mnPrint", [this] {
        if (m_book && m_view && OnLedgerPage())
            Output().Print(*m_book, m_book->CurrentMonth(), *m_view);
    });
    // Exports only a month the book can hand out; otherwise the command does nothing.
    Run("menuCSVSave", [this] {
        if (!m_book)
            return;
        if (const TORZA_Month* month = m_book->GetMonth(m_book->CurrentMonth()))
            Output().SaveCsv(*m_book, *month);
    });
    // A read-only book takes no import.
    Run("mnImport", [this] {
        if (!m_book || m_book->ReadOnly())
            return;
        // Alive for the whole command: the phone import waits on replies.
        QtHttp http;
        QtProcessRunner runner;
        ImportServices services;
        services.prompts = m_services.prompts;
        services.help = m_services.help;
        services.http = &http;
        services.runner = &runner;
        services.readers = &m_readers;
        // The work folder is a "temp" folder under the per-user application data; the system's
        // temporary folder is passed on separately.
        services.workFolder =
            std::filesystem::path(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation).toStdString())
            / "temp";
        services.tempFolder = std::filesystem::path(QDir::tempPath().toStdString());
        if (RunImportCommand(this, *m_book, services))
            RefreshMonth();
    });
    // The same pattern as the restore command: the flag is cleared again when the close is
    // refused.
    Run("mnChangeDataFolder", [this] {
        m_changeDataFolderRequested = true;
        if (!close())
            m_changeDataFolderRequested = false;
    });
    Run("menuHomePage", [this] { OpenHomePage(); });
    Run("menuAbout", [this, fire] { fire(OnAbout); });
    // Only help commands with a positive context get this handler; other help commands have their
    // own handlers above or none.
    for (const MainCommand& command : MainCommands()) {
        if (command.feature == CommandFeature::Help && command.helpContext > 0) {
            const int context = command.helpContext;
            Run(command.id, [this, context] { OpenHelp(context); });
        }
    }
    // F1 is not in the command table, so SetCommandEnabled never reaches it; it reads the page in
    // front when pressed.
    auto* f1 = new QAction(this);
    f1->setShortcut(QKeySequence(Qt::Key_F1));
    addAction(f1);
    connect(f1, &QAction::triggered, this, [this] { OpenHelp(PageHelpContext(CurrentPage())); });
}

// Returns nullptr for an unknown id; the lookup by string_view needs m_actions to use a
// transparent comparator.
QAction* TfrmMain::Action(std::string_view commandId) const
{
    const auto found = m_actions.find(commandId);
    return found == m_actions.end() ? nullptr : found->second;
}

// An action is enabled only if the caller asks for it and the id is in the command table and
// available; an id without an action does nothing. For example, SetCommandEnabled("menuCSVSave",
// true) enables it, since CommandAvailable accepts that export command.
void TfrmMain::SetCommandEnabled(std::string_view id, bool enabled)
{
    const MainCommand* command = FindCommand(id);
    if (QAction* action = Action(id))
        action->setEnabled(enabled && command && CommandAvailable(*command));
}

// ---- opening a book ------------------------------------------------------------

std::vector<int> TfrmMain::DefaultLedgerWidths() const
{
    // The design's widths, grown with a wider font: the font the ledger
    // shows the book in, which a book being set gets only later. Columns
    // still too narrow grow to their content when a month shows
    // (LedgerGridView::FitColumnsToContent).
    QFont font = m_grid->font();
    // Only a positive book font size overrides the grid's font.
    if (m_book && m_book->Options().FontSize > 0)
        font.setPointSize(m_book->Options().FontSize);
    // Each design width is scaled by how much wider the font is.
    return ScaledSizes({kDefaultLedgerWidths.begin(), kDefaultLedgerWidths.end()}, FontScaleOf(font));
}

std::vector<int> TfrmMain::StoredLedgerWidths() const
{
    // Widths the earlier program kept in the per-user settings.
    std::vector<int> widths = DefaultLedgerWidths();
    // Without a settings store the scaled defaults stand unclamped.
    if (!m_services.settings)
        return widths;
    // Each column's stored width is read under its legacy name, defaulting to the scaled width,
    // and the result is clamped.
    for (std::size_t i = 0; i < widths.size(); ++i)
        widths[i] = m_services.settings->ReadInteger("size", kLegacyWidthNames[i], widths[i]);
    return ClampLedgerWidths(widths);
}

void TfrmMain::SetBook(TORZA_Book& book, TfrmProgress* progress)
{
    // The host gave the progress its text and its maximum (the book's
    // months and the steps of opening).
    m_progress = progress;
    // The count starts at zero whether or not the host had stepped it.
    if (progress)
        progress->SetCount(0);
    m_book = &book;
    // Tells whether the book had a stored size for this window.
    const bool sized = RestoreWindowSize(book, *this, "main");
    // A book without a stored left width gets 220, the same as BuildLedgerPage.
    const int left = book.Options().sswdth > 0 ? book.Options().sswdth : 220;
    // Versions before 500 had no left pane: the size they stored is the
    // ledger's alone. The host fits the wider window to the screen.
    if (sized && book.SettingsVersion() < kLeftPaneVersion && !isMaximized())
        resize(width() + left, height());
    // The right pane takes the rest but never less than 200; with 980 and 220 it gets 760.
    m_leftSplitter->setSizes({left, std::max(width() - left, 200)});
    AdvanceProgress();

    // A book set again starts from a fresh view. The widths set here are
    // not the user's: the form keeps its size.
    m_fittingColumns = true;
    // The old view is destroyed before the new one is built over the same grid.
    m_view.reset();
    m_view = std::make_unique<LedgerGridView>(book, *m_grid);
    // The report host is built on m_book, so it has to follow the assignment above.
    SetUpReports();
    ConnectLedgerView();
    // Stored widths are kept only after clamping; a book with none falls back to the per-user
    // settings or the scaled defaults.
    const bool restored = RestoreColumnWidths(book, *m_grid, "maingrid", kLedgerColumnNames);
    RestoreColumnWidths(book, *m_summary, "gridss", kSummaryColumnNames);
    m_fittingColumns = false;
    // SetLedgerWidths sets m_fittingColumns itself while it applies the widths.
    SetLedgerWidths(restored ? ClampLedgerWidths(LedgerWidths()) : StoredLedgerWidths());
    AdvanceProgress();

    ApplyCommonMemoPanel();
    m_memo->setPlainText(MemoForDisplay(book.CommonMemo()));
    AdvanceProgress();

    // A callback from the services, if given, decides the key state instead of the live keyboard.
    const bool ctrl = m_services.controlKeyDown
                          ? m_services.controlKeyDown()
                          : QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
    if (ctrl) {
        // In maintenance mode every Maintenance call during the opening shows its message.
        m_services.prompts->MessageDialog(kMaintenanceModeMessage, MsgType::Warning, Btn::OK, 0, 0);
        m_maintenance = true;
    }
    AdvanceProgress();

    InitBookView();
    // The months are read when they are shown: the book is ready now.
    if (progress)
        progress->SetCount(progress->Max());
    m_progress = nullptr;
}

// Nothing happens outside SetBook, where m_progress is null.
void TfrmMain::AdvanceProgress()
{
    if (m_progress)
        m_progress->Step();
}

// Outside maintenance mode the text is dropped.
void TfrmMain::Maintenance(const std::string& text)
{
    if (m_maintenance)
        m_services.prompts->MessageDialog(text, MsgType::Information, Btn::OK, 0, 0);
}

// Prepares the book and the window for it, steps the progress between stages and ends on the
// book's opening month.
void TfrmMain::InitBookView()
{
    if (!m_book)
        return;
    TORZA_Book& book = *m_book;
    // Default labels are created for a book with none, and the book is marked changed so they are
    // saved with it.
    if (book.Labels().Empty()) {
        book.Labels().CreateDefaults();
        book.MarkChanged();
    }

    // No popup column is remembered from a previous book.
    m_popupColumn = -1;
    m_pages->setEnabled(true);
    m_menus.at(CommandMenu::Edit)->setEnabled(true);
    m_menus.at(CommandMenu::Function)->setEnabled(true);
    if (m_view)
        m_view->Clear();
    AdvanceProgress();

    // A ShowStatus of 0 hides the status bar; any other value shows it with the ledger tip.
    if (book.Options().ShowStatus == 0) {
        statusBar()->hide();
    } else {
        statusBar()->show();
        statusBar()->showMessage(Q(kLedgerStatusTip));
    }
    // A read-only book is never written, so nothing may offer to save it.
    SetCommandEnabled("pmnSaveActiveBook", !book.Options().AutoSave && !book.ReadOnly());
    m_memo->setReadOnly(book.ReadOnly());
    AdvanceProgress();

    Maintenance(MaintenanceRangesText(book));
    AdvanceProgress();
    // The wait cursor is pushed and events are processed so it shows before the long work;
    // restoreOverrideCursor below pops it, so no return may come between the two.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::processEvents();
    Maintenance("お店と内容のキャッシュ情報の読み込みを開始します。");
    if (LegacyRepairNeeded(book)) {
        // Each month the repair reaches is shown in the status bar, and events are processed so
        // the text repaints while the repair runs.
        RunLegacyRepair(book, m_services.prompts, m_maintenance, [this](const std::string& month) {
            statusBar()->showMessage(Q(month));
            QApplication::processEvents();
        });
    }
    Maintenance("お店と内容のキャッシュ情報の読み込みが終了しました。");
    AdvanceProgress();
    Maintenance("クレジットカード引き落しの記入を行います。");
    Maintenance("クレジットカード引き落しの記入が終了しました。");
    QApplication::restoreOverrideCursor();
    AdvanceProgress();

    // Placeholders stand in for classifications the stored data refers to
    // but does not define; saving keeps them, so the user should look.
    if (book.Classifications().Changed()) {
        m_services.prompts->MessageDialog(kClassificationRepairWarning, MsgType::Warning, Btn::OK, 0, 0);
        book.MarkChanged();
        book.Classifications().SetChanged(false);
    }
    AdvanceProgress();

    // The classification page gets the book and the prompts.
    m_classificationPage->SetBook(&book, *m_services.prompts);
    AdvanceProgress();
    // The card, holiday and auto-fill content go into the tabs found by the object names
    // BuildLayout gave them; each refreshes the shown month when it changes entries.
    InstallCardPage(m_pages->findChild<QWidget*>(QStringLiteral("tabCredit")), book, m_services.prompts,
                    m_services.help, [this] { RefreshMonth(); });
    InstallHolidayPage(m_pages->findChild<QWidget*>(QStringLiteral("tabHoliday")), book, m_services.prompts,
                       [this] { RefreshMonth(); });
    InstallAutoFillPage(m_pages->findChild<QWidget*>(QStringLiteral("tabAuto")), book, m_services.prompts,
                        m_services.help, [this] { RefreshMonth(); });
    // The classification chooser has no last choice for this book yet.
    m_classificationChoice = -1;
    if (book.Options().FontSize > 0) {
        QFont font = m_grid->font();
        font.setPointSize(book.Options().FontSize);
        m_grid->setFont(font);
    }
    SetBookSurroundings();
    AdvanceProgress();
    // Shows the book's opening month with the cursor placed.
    const TYearMonth opening = OpeningMonth(book);
    ShowMonth(opening.year, opening.month, true);
    AdvanceProgress();

    // Opening another book stays possible for any book; the commands after it are enabled only for
    // a writable book.
    SetCommandEnabled("menuOpenKakeibo", true);
    for (const char* id : {"mnMakeBackup", "mnPasswordSetting", "mnPrint", "menuCSVSave",
                           "menuStartYear", "menuNewKakeibo"})
        SetCommandEnabled(id, !book.ReadOnly());
}

// ---- the month view ------------------------------------------------------------

void TfrmMain::ShowMonth(int year, int month, bool placeCursor)
{
    // When the month cannot be prepared nothing changes and the current month stays as it was.
    if (!m_book)
        return;
    const TYearMonth ym{year, month};
    if (!m_book->PrepareMonth(ym, true))
        return;
    // The month is made current first, because RefreshMonth reads the current month.
    m_book->SetCurrentMonth(ym);
    RefreshMonth();

    if (placeCursor) {
        // In today's month the cursor goes to the first blank row, scrolled so it is the last row
        // in sight; in any other month it goes to the top row.
        if (ym == YearMonthOfDay(m_book->Today()))
            PlaceCursor(m_view ? LedgerFirstBlankRow(m_view->Rows()) : 0, true);
        else
            PlaceCursor(0, false);
    }
    // The blocker keeps currentPageChanged from firing, so syncing the calendar does not call
    // GoToDate; it ends with this scope.
    const QSignalBlocker quiet(m_calendar);
    m_calendar->setCurrentPage(year, month);
}

// Sends the floating chooser back to its page, so it does not commit to an entry whose rows have
// changed under it.
void TfrmMain::DockChooser()
{
    if (m_classificationPage && m_classificationPage->ChooserShown())
        m_classificationPage->Dock();
}

// Redraws the current month from the book, or clears the view when the book does not hand that
// month out, and then updates everything that follows the month.
void TfrmMain::RefreshMonth()
{
    if (!m_book || !m_view)
        return;
    DockChooser();
    TORZA_Month* month = m_book->GetMonth(m_book->CurrentMonth(), false, false);
    if (month)
        m_view->RefreshMonth(month);
    else
        m_view->Clear();
    UpdateTitle();
    UpdateMonthButtons();
    RefreshSurroundings();
    // The card page follows the shown month while it is in front.
    if (CurrentPage() == MainPage::Cards) {
        if (auto* cards = findChild<CreditCardPage*>())
            cards->ShowMonth(m_book->CurrentMonth());
    }
}

// A negative cursor row, such as when no cell is selected, counts as row 0.
int TfrmMain::CursorRow() const
{
    return m_view ? std::max(m_view->CursorRow(), 0) : 0;
}

// An empty month leaves the cursor alone.
void TfrmMain::PlaceCursor(int row, bool scrollToBottom)
{
    if (!m_view || m_view->Rows().Count() == 0)
        return;
    m_view->Select(row, 0);
    // At the bottom: the cursor row is the last one in sight.
    const int placed = std::max(m_grid->CurrentRow(), 0);
    m_grid->SetTopRow(scrollToBottom ? std::max(placed - m_grid->VisibleRowCount() + 1, 0) : 0);
}

// Installs the hooks through which the view reports keys, links, clicks and changes back to the
// window. The hooks before the read-only check serve every book; editing, label menus, the
// chooser, the calculator, the mouse and the popup are set only for a writable book.
void TfrmMain::ConnectLedgerView()
{
    // Label commands belong to an editable book only.
    m_view->SetLabelMenus(nullptr);
    m_labelMenus.reset();
    m_view->SetWindowPopupActions(m_gridPopup);
    m_view->SetCommandHook([this](const LedgerKeyResult& decision, int row, int column) {
        return LedgerCommand(decision, row, column);
    });
    m_view->SetLinkHook([this](int row, int, const LedgerLink& link) { OnLedgerLink(row, link); });
    if (!m_book || m_book->ReadOnly())
        return;
    // Editing is enabled only here, so UpdateRowCommands does nothing for a read-only book.
    m_view->EnableEditing(*m_services.prompts);
    m_view->SetHelp(m_services.help);
    m_labelMenus = std::make_unique<LabelMenus>(*m_book, *m_services.prompts, m_services.help, this,
                                                 [this] { RefreshMonth(); });
    m_labelMenus->OnSearchLabel = [this](int labelId) {
        if (m_reports)
            m_reports->SearchLabel(labelId);
    };
    m_view->SetLabelMenus(m_labelMenus.get());
    m_view->SetChooserHook([this](int row, const QRect& cell, int currentId, const QString& typed) {
        ChooseClassification(row, cell, currentId, typed);
    });
    m_view->SetCalculatorHook([this](int row, int column, Amount value) { OpenCalculator(row, column, value); });
    m_view->SetEditHook([this](const LedgerKeyResult& decision, int row, int column) {
        return m_view->CarryEdit(decision, row, column);
    });
    // Clicks that start an edit open the editor at the cell; a click meant for the classification
    // goes through CarryEdit as if the chooser key had been pressed.
    m_view->SetMouseHook([this](LedgerMouseAction action, int row, int column) {
        if (action == LedgerMouseAction::StartEdit || action == LedgerMouseAction::EditWithList) {
            m_view->StartEdit(row, column);
        } else if (action == LedgerMouseAction::ChooseClassification) {
            // A decision made up to look like the key that opens the chooser.
            LedgerKeyResult open;
            open.action = LedgerKeyAction::OpenChooser;
            open.consumed = true;
            m_view->CarryEdit(open, row, column);
        }
    });
    // Carries out the row commands of the grid's popup on the row it was opened on, not the cursor
    // row.
    m_view->SetPopupHook([this](LedgerPopupCommand command, int row) {
        switch (command) {
        case LedgerPopupCommand::DeleteRow:
            m_view->DeleteRow(row);
            break;
        case LedgerPopupCommand::CopyBelow:
            CopyRows();
            break;
        case LedgerPopupCommand::PasteHere:
            m_view->Paste(row);
            break;
        case LedgerPopupCommand::InsertRow:
            m_view->InsertRow(row);
            break;
        case LedgerPopupCommand::ChangeCardMethod:
        case LedgerPopupCommand::PostponeWithdrawal:
        case LedgerPopupCommand::ResetWithdrawalDate:
        case LedgerPopupCommand::RevolvingPayment: {
            // The four card items map one to one onto card actions; anything else is a repayment.
            const CardRowAction action = command == LedgerPopupCommand::ChangeCardMethod     ? CardRowAction::ChangeMethod
                                       : command == LedgerPopupCommand::PostponeWithdrawal   ? CardRowAction::Postpone
                                       : command == LedgerPopupCommand::ResetWithdrawalDate ? CardRowAction::UndoPostpone
                                                                                             : CardRowAction::Repayment;
            // The month is redrawn only when the card action reports a change.
            if (RunCardRowAction(this, *m_book, m_view->Rows().Entry(row), action, m_services.prompts,
                                 m_services.help))
                RefreshMonth();
            break;
        }
        case LedgerPopupCommand::BalanceAdjust:
            AdjustBalance(row);
            break;
        case LedgerPopupCommand::WithdrawalDetail:
            ShowWithdrawalDetail(row);
            break;
        default:
            break;
        }
    });
    // Every cursor move updates the row commands and the left pane, information panel and status
    // bar.
    m_view->SetCursorHook([this](int row, int column) {
        UpdateRowCommands(row);
        SurroundingsCursorMoved(row, column);
    });
    // Runs after the view changed entries, so the title, month buttons and surroundings show the
    // new totals.
    m_view->SetChangeHook([this](double movedTo) {
        // The rows under a floating chooser changed (an undo, a row command):
        // it goes back to its page rather than land on another entry.
        DockChooser();
        // An entry dated into another month is followed there.
        if (movedTo > 0)
            GoToDate(movedTo, false);
        UpdateTitle();
        UpdateMonthButtons();
        RefreshSurroundings();
    });
}

// Handles the month keys, the day memo, the withdrawal detail and the consistency check, and
// returns true for each; for any other key it reports only whether the view consumed it.
bool TfrmMain::LedgerCommand(const LedgerKeyResult& decision, int, int)
{
    switch (decision.action) {
    case LedgerKeyAction::PreviousMonth:
        PreviousMonth();
        return true;
    case LedgerKeyAction::NextMonth:
        NextMonth();
        return true;
    case LedgerKeyAction::DayMemo:
        OpenDayMemoAt(CursorDate());
        return true;
    case LedgerKeyAction::WithdrawalDetail:
        ShowWithdrawalDetail(CursorRow());
        return true;
    case LedgerKeyAction::ConsistencyCheck:
        statusBar()->showMessage(Q(kNotBuiltStatus));
        return true;
    default:
        return decision.consumed;
    }
}

// Acts on a link clicked inside a ledger cell; credit popups and empty links do nothing.
void TfrmMain::OnLedgerLink(int row, const LedgerLink& link)
{
    using Kind = LedgerLink::Kind;
    switch (link.kind) {
    case Kind::UnmatchedBalance:
        ShowBalanceMismatch(row);
        break;
    case Kind::OldWithdrawal:
        m_services.prompts->MessageDialog(kOldWithdrawalDetailError, MsgType::Error, Btn::OK, 0, 0);
        break;
    case Kind::Label:
        // The label popup acts on the entry of the clicked row, so that entry is set first.
        if (m_labelMenus && m_view) {
            m_labelMenus->SetEntry(m_view->Rows().Entry(row));
            m_labelMenus->ShowLabelPopup(link.name, QCursor::pos());
        }
        break;
    case Kind::DayMemo:
        // A row without a date of its own falls back to the cursor's date.
        OpenDayMemoAt(m_view && m_view->Rows().DateAt(row) > 0 ? m_view->Rows().DateAt(row) : CursorDate());
        break;
    case Kind::WithdrawalDetail:
        ShowWithdrawalDetail(row);
        break;
    case Kind::CreditPopup:
    case Kind::None:
        break;
    }
}

// Opens the floating classification chooser for a row, preset to the entry's classification or,
// when it has none, to the last choice made.
void TfrmMain::ChooseClassification(int row, const QRect& cell, int currentId, const QString& typed)
{
    if (!m_book || !m_view)
        return;
    // The choice belongs to the entry the chooser was opened on, wherever
    // its row is by then; an entry no longer shown takes nothing.
    const TORZA_Item* entry = m_view->Rows().Object(row);
    const TORZA_Month* month = m_view->Rows().Month();
    m_classificationPage->ShowChooser(
        cell, currentId >= 0 ? currentId : m_classificationChoice,
        [this, entry, month](int classificationId) {
            m_classificationChoice = classificationId;
            // A different month in the view means the entry is no longer shown; RowOf gives -1
            // when the entry has left the rows, and then nothing is committed.
            if (!m_view || m_view->Rows().Month() != month)
                return;
            const int at = m_view->Rows().RowOf(entry);
            if (at >= 0)
                m_view->CommitClassification(at, classificationId);
        },
        [this] {
            if (OnLedgerPage())
                m_grid->setFocus();
        });
    // The key that opened the chooser picks by its shortcut number.
    if (typed.size() != 1 || !m_classificationPage->ChooserShown())
        return;
    const QChar c = typed.at(0);
    int key = Qt::Key_unknown;
    // Maps the character to its key, case-insensitively: "b" becomes Qt::Key_B and "5" becomes
    // Qt::Key_5; the event still carries the typed text.
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        key = Qt::Key_0 + (c.unicode() - '0');
    else if (c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('Z'))
        key = Qt::Key_A + (c.toUpper().unicode() - 'A');
    else if (c == QLatin1Char('.'))
        key = Qt::Key_Period;
    if (key == Qt::Key_unknown)
        return;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
    QApplication::sendEvent(m_classificationPage->Tree(), &press);
}

// Opens the shared calculator on a cell's amount and writes the result back when the user accepts
// it.
void TfrmMain::OpenCalculator(int row, int column, Amount value)
{
    if (!m_book || !m_view)
        return;
    // One calculator per window, kept while the user cancels it.
    if (!m_calculator) {
        m_calculator = new TfrmCalc(this, m_services.prompts, m_services.help);
        connect(m_calculator, &QDialog::finished, this, [this](int result) {
            TfrmCalc* calculator = m_calculator;
            // A cancelled calculator is kept, so the next call reuses the same window.
            if (result != QDialog::Accepted || !calculator || !m_view)
                return;
            const std::optional<Amount> amount = calculator->AmountResult();
            // Taken: the next use starts with a new window.
            m_calculator = nullptr;
            calculator->deleteLater();
            // The row and column come from the members, which hold the cell of the latest open,
            // not the one this handler was made for.
            if (amount)
                m_view->CommitCalculatedAmount(m_calculatorRow, m_calculatorColumn, *amount);
        });
    }
    m_calculatorRow = row;
    m_calculatorColumn = column;
    // The stored amount is an integer in kAmountScale units, and the calculator works on the plain
    // value.
    m_calculator->SetValue(static_cast<double>(value) / static_cast<double>(kAmountScale));
    // The book keeps the tax rate in percent; 10 becomes 0.1.
    m_calculator->SetTaxRate(m_book->Options().TaxRate / 100.0);
    m_calculator->open();
}

// A money transfer needs a writable book, the ledger page and a cursor row that MoneyTransferEntry
// accepts.
void TfrmMain::MoveMoney()
{
    if (!m_book || m_book->ReadOnly() || !m_view || !OnLedgerPage())
        return;
    const int row = m_view->CursorRow();
    if (!MoneyTransferEntry::CanOpen(m_view->Rows(), row))
        return;
    TfrmMoveMoney dialog(*m_book, m_view->Source().Rows(), row, m_services.prompts, m_services.help, this);
    dialog.ChooseClassification = [this](QWidget* anchor, int currentId) {
        return ChooseClassificationModal(anchor, currentId);
    };
    if (dialog.exec() != QDialog::Accepted)
        return;
    RefreshMonth();
    // After a write the ledger goes to the new entry, which may lie in another month.
    if (dialog.WrittenEntry())
        ShowEntry(dialog.WrittenEntry());
}

// The previous host is destroyed first; the new one reaches back into this window through the
// callbacks. It needs m_book set, which SetBook does before calling it.
void TfrmMain::SetUpReports()
{
    m_reports.reset();
    ReportCallbacks callbacks;
    callbacks.showEntry = [this](const TORZA_Item* entry) { ShowEntry(entry); };
    callbacks.chooseClassification = [this](const QRect&) {
        const std::optional<int> chosen = ChooseClassificationModal(nullptr, -1);
        // -2 tells the report that the modal chooser was cancelled.
        return chosen ? *chosen : -2;
    };
    callbacks.entriesChanged = [this] { RefreshMonth(); };
    m_reports = std::make_unique<ReportHost>(*m_book, m_services.prompts, this, std::move(callbacks));
}

void TfrmMain::OpenReport(int kind)
{
    if (!m_book || !m_reports)
        return;
    const TYearMonth shown = m_book->CurrentMonth();
    // Reports start on the first day of the shown month, or on today when no month is set.
    const double day = shown.IsSet() ? MonthDayCount(shown.year, shown.month, 1) : m_book->Today();
    m_reports->Open(static_cast<StandardReport>(kind), day);
}

// Opens the classification tree as a modal dialog, placed just below the anchor when there is one,
// and returns the chosen id, or nothing when the dialog is cancelled or no id is chosen.
std::optional<int> TfrmMain::ChooseClassificationModal(QWidget* anchor, int currentId)
{
    if (!m_book)
        return std::nullopt;
    // The ledger's chooser may still float; the dialog takes over.
    m_classificationPage->Dock();
    TFrmClassificationTree chooser(anchor ? anchor->window() : this, *m_book);
    chooser.ShowStatusBar(true);
    chooser.Preset(currentId);
    if (anchor)
        chooser.move(anchor->mapToGlobal(QPoint(0, anchor->height())));
    if (chooser.exec() != QDialog::Accepted || chooser.ChosenId() < 0)
        return std::nullopt;
    return chooser.ChosenId();
}

// The label menus get the cursor row's entry even when it is null, so they never keep an older
// entry; the return value says whether there is one.
bool TfrmMain::LabelMenusOnCursorRow()
{
    if (!m_labelMenus || !m_view || !OnLedgerPage())
        return false;
    const TORZA_Item* entry = m_view->Rows().Entry(m_view->CursorRow());
    m_labelMenus->SetEntry(entry);
    return entry != nullptr;
}

void TfrmMain::CopyRows()
{
    if (!m_view || !OnLedgerPage())
        return;
    // An empty status means nothing was copied, and then the status bar and the commands stay as
    // they are.
    const std::string status = m_view->CopyRows(m_view->CursorRow());
    if (status.empty())
        return;
    statusBar()->showMessage(Q(status));
    // The copy buffer has changed, so the paste command's state may change with it.
    UpdateRowCommands(m_view->CursorRow());
}

void TfrmMain::UpdateRowCommands(int row)
{
    // With editing off, as for a read-only book, the row commands keep their current state.
    if (!m_view || !m_view->EditingEnabled())
        return;
    const ToolbarState state = LedgerToolbarState(m_view->Rows(), row, m_view->CanPaste());
    SetCommandEnabled("menuDelete", state.deleteRow);
    SetCommandEnabled("menuInsert", state.insertRow);
    SetCommandEnabled("menuCopy", state.copy);
    SetCommandEnabled("menuPaste", state.paste);
    SetCommandEnabled("tbUP", state.moveUp);
    SetCommandEnabled("tbDown", state.moveDown);
}

void TfrmMain::EditInputAssist(SupportListKind kind)
{
    if (!m_book || m_book->ReadOnly())
        return;
    EditSupportEntries(this, *m_book, kind, m_services.prompts, m_services.help);
}

// Without a book an empty month is passed on to decide the month commands.
void TfrmMain::UpdateMonthButtons()
{
    const TYearMonth displayed = m_book ? m_book->CurrentMonth() : TYearMonth{};
    SetCommandEnabled("menuPreviousMonth", CanShowPreviousMonth(displayed));
    SetCommandEnabled("menuNextMonth", CanShowNextMonth(displayed));
}

// Dates of 0 or less are ignored.
void TfrmMain::GoToDate(double date, bool switchToLedger)
{
    if (!m_book || date <= 0)
        return;
    const TYearMonth ym = YearMonthOfDay(date);
    ShowMonth(ym.year, ym.month, false);
    if (!m_view)
        return;
    // A date with no row puts the cursor on the first free row in the first column; otherwise the
    // current column is kept.
    const int row = LedgerRowForDate(m_view->Rows(), date);
    if (row < 0)
        m_view->Select(m_view->Rows().FirstFreeRow(false), 0);
    else
        m_view->Select(row, std::max(m_grid->CurrentColumn(), 0));
    if (switchToLedger)
        ShowPage(MainPage::Ledger);
    // Repaints the grid so the new selection shows.
    m_grid->viewport()->update();
}

void TfrmMain::SelectEntry(const TORZA_Item* entry)
{
    if (m_view)
        m_view->Select(std::max(m_view->Rows().RowOf(entry), 0), std::max(m_grid->CurrentColumn(), 0));
}

// Brings an entry to sight: changes to its month when needed, selects it and raises the ledger
// page.
void TfrmMain::ShowEntry(const TORZA_Item* entry)
{
    if (!m_book || !entry)
        return;
    // The search walks the months in order and takes the purchase that shares the line's
    // instalment id and has a positive instalment count; when none is found, the line itself is
    // shown.
    if (entry->IsInstallmentLine()) {
        // Instalment lines are shown through their purchase.
        const TORZA_Item* parent = nullptr;
        for (const auto& month : m_book->Months()) {
            TORZA_Month* loaded = m_book->GetMonth({month->Year(), month->Month()}, false, true);
            if (!loaded)
                continue;
            for (const TORZA_Item* candidate : loaded->Items()) {
                if (candidate->InstallmentId() == entry->InstallmentId() &&
                    candidate->InstallmentCount() > 0)
                    parent = candidate;
            }
            if (parent)
                break;
        }
        if (parent)
            entry = parent;
    }
    const TYearMonth ym = YearMonthOfDay(entry->Date());
    const TYearMonth first = m_book->RecordedStart();
    const TYearMonth last = m_book->RecordedEnd();
    // An entry outside the book's recorded months, or a book with no recorded start, only beeps.
    if (!first.IsSet() || ym < first || ym > last) {
        m_services.prompts->Beep();
        return;
    }
    if (ym != m_book->CurrentMonth())
        ShowMonth(ym.year, ym.month, false);
    SelectEntry(entry);
    ShowPage(MainPage::Ledger);
    raise();
    activateWindow();
}

void TfrmMain::UpdateTitle()
{
    // The title is set even without a book; the rest needs one.
    setWindowTitle(Q(MainWindowTitle(m_book)));
    if (!m_book)
        return;
    m_datePanel->setText(Q(MonthPanelText(m_book->CurrentMonth())));
    QPalette palette = m_datePanel->palette();
    // The panel lies on the skin.
    palette.setColor(QPalette::WindowText, ReadableOn(AverageColour(palette.brush(QPalette::Window)),
                                                      ColourOf(DatePanelColour(*m_book))));
    m_datePanel->setPalette(palette);
    m_balanceCaption->setText(Q(BalanceCaption(*m_book)));
}

void TfrmMain::PreviousMonth()
{
    if (!m_book || !OnLedgerPage())
        return;
    const TYearMonth displayed = m_book->CurrentMonth();
    if (!CanShowPreviousMonth(displayed))
        return;
    // A pending edit is committed before the view is cleared, so typed text is kept rather than
    // lost.
    if (m_grid->IsEditing())
        m_grid->CommitCurrentEdit();
    if (m_view)
        m_view->Clear();
    const TYearMonth previous = displayed.Previous();
    ShowMonth(previous.year, previous.month, true);
    m_grid->setFocus();
    // After moving, a message is shown when the month now shown lies before the book's first
    // month.
    if (IsMonthBeforeFirst(*m_book, m_book->CurrentMonth()))
        m_services.prompts->MessageDialog(kBeforeFirstMonthMessage, MsgType::Information, Btn::OK,
                                          0, 0);
}

void TfrmMain::NextMonth()
{
    // The next-month action's enabled state, set by UpdateMonthButtons, decides whether a next
    // month may be shown; NextMonth assumes that action exists.
    if (!m_book || !OnLedgerPage() || !Action("menuNextMonth")->isEnabled())
        return;
    if (m_grid->IsEditing())
        m_grid->CommitCurrentEdit();
    if (m_view)
        m_view->Clear();
    const TYearMonth next = m_book->CurrentMonth().Next();
    ShowMonth(next.year, next.month, true);
    m_grid->setFocus();
}

void TfrmMain::JumpToDate()
{
    if (!m_book || !OnLedgerPage())
        return;
    // The dialog starts at the day the cursor row proposes, or at day 1 without a view.
    TfrmJump dialog(this, m_book->CurrentMonth(), m_view ? LedgerProposedDay(m_view->Rows(), CursorRow()) : 1,
                    m_book->Today());
    if (dialog.exec() == QDialog::Accepted)
        GoToDate(dialog.ChosenDate(), false);
    m_grid->setFocus();
}

void TfrmMain::ChangeStartMonth()
{
    if (!m_book || m_book->ReadOnly())
        return;
    // The allowed start months are worked out from the book's files, so a book without file
    // services cannot change them.
    const FileOps* files = m_book->Services().files;
    if (!files)
        return;
    TfrmStartYear dialog(this, AllowedStartMonths(*files, *m_book), m_services.help);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const TYearMonth chosen = dialog.Chosen();
    // When applying fails, the shown month and the title stay as they were.
    if (!ApplyStartMonth(*m_book, chosen, dialog.ZeroOpeningBalances()))
        return;
    ShowMonth(chosen.year, chosen.month, true);
    UpdateTitle();
    m_services.prompts->MessageDialog("開始年月を変更しました", MsgType::Information, Btn::OK, 0, 0);
}

// ---- pages ---------------------------------------------------------------------

void TfrmMain::ShowPage(MainPage page)
{
    // Selecting the tab already in front emits no signal, so PageChanged does not run again.
    m_pages->setCurrentIndex(static_cast<int>(page));
}

MainPage TfrmMain::CurrentPage() const
{
    // A currentIndex of -1, which means no tabs, is read as the first page.
    return static_cast<MainPage>(std::max(m_pages->currentIndex(), 0));
}

bool TfrmMain::OnLedgerPage() const
{
    return CurrentPage() == MainPage::Ledger;
}

void TfrmMain::PageChanged()
{
    // Adding the pages already switches them; the menus come later.
    if (m_menus.empty() || !m_grid)
        return;
    const MainPage page = CurrentPage();
    // Records that the notice page has been seen.
    if (page == MainPage::Notice)
        m_noticesOpened = true;
    const bool ledger = page == MainPage::Ledger;
    // The Edit and Function menus serve only the ledger.
    m_menus.at(CommandMenu::Edit)->setEnabled(ledger);
    m_menus.at(CommandMenu::Function)->setEnabled(ledger);
    if (ledger)
        m_grid->setFocus();
    if (page == MainPage::Classification)
        m_classificationPage->Dock();
    // The balance caption is rebuilt each time the accounts page comes to the front.
    if (page == MainPage::Accounts && m_book)
        m_balanceCaption->setText(Q(BalanceCaption(*m_book)));
    if (page == MainPage::Cards && m_book) {
        if (auto* cards = findChild<CreditCardPage*>())
            cards->ShowMonth(m_book->CurrentMonth());
    }
    statusBar()->showMessage(Q(kPageStatusTip));
}

// ---- panes and sizes -----------------------------------------------------------

void TfrmMain::ApplyCommonMemoPanel()
{
    if (!m_book)
        return;
    const TORZA_BookOptions& options = m_book->Options();
    m_memoPanel->setChecked(!options.CMIMC);
    m_memo->setVisible(!options.CMIMC);
    const int height = options.CMIMH > 0 ? options.CMIMH : 107;
    m_memoSplitter->setSizes({std::max(m_memoSplitter->height() - height, 200), height});
}

// Widths beyond the ledger's columns are ignored; the flag stops the resulting sectionResized
// signals from running LedgerColumnResized again.
void TfrmMain::SetLedgerWidths(const std::vector<int>& widths)
{
    m_fittingColumns = true;
    for (std::size_t i = 0; i < widths.size() && i < kLedgerColumns; ++i)
        m_grid->setColumnWidth(static_cast<int>(i), widths[i]);
    m_fittingColumns = false;
}

std::vector<int> TfrmMain::LedgerWidths() const
{
    std::vector<int> widths;
    for (int c = 0; c < kLedgerColumns; ++c)
        widths.push_back(m_grid->columnWidth(c));
    return widths;
}

// Runs on each user resize of a ledger column: it clamps the widths, grows the columns that would
// cut their content, applies the result, and then makes the form exactly wide enough for the
// columns.
void TfrmMain::LedgerColumnResized()
{
    if (m_fittingColumns)
        return;
    // A column that would cut its content is widened again.
    const std::vector<int> widths =
        GrowToContent(ClampLedgerWidths(LedgerWidths()), m_view ? m_view->ContentWidths() : std::vector<int>{});
    SetLedgerWidths(widths);
    // While hidden the panes have no sizes to measure the form by: the form
    // follows when it shows.
    if (!isVisible()) {
        // showEvent sees the flag and runs this again after the layout has sized the panes.
        m_formFitPending = true;
        return;
    }
    // The width around the grid counts the left pane and its splitter handle when the pane is
    // visible, the grid's frame on both sides, and what the window adds around the tab widget.
    const int leftAndBorders = (m_leftPane->isVisible() ? m_leftPane->width() +
                                                              m_leftSplitter->handleWidth()
                                                        : 0) +
                               2 * m_grid->frameWidth() + (width() - m_pages->width());
    resize(LedgerFormWidth(widths, leftAndBorders), height());
}

// The reset widths also go through LedgerColumnResized, so they are grown to content and the form
// is refitted.
void TfrmMain::ResetGridColumnSize()
{
    SetLedgerWidths(DefaultLedgerWidths());
    LedgerColumnResized();
}

// Unfolds the memo at height 100 and writes that state into the book, marking it changed only when
// it differs from what is stored.
void TfrmMain::ResetCommonMemoAreaSize()
{
    m_memoPanel->setChecked(true);
    m_memo->setVisible(true);
    m_memoSplitter->setSizes({std::max(m_memoSplitter->height() - 100, 200), 100});
    if (!m_book)
        return;
    TORZA_BookOptions& options = m_book->Options();
    if (options.CMIMC || options.CMIMH != 100) {
        options.CMIMC = false;
        options.CMIMH = 100;
        m_book->MarkChanged();
    }
}

// Only on the ledger page, where the pane is in sight.
void TfrmMain::ToggleLeftPane()
{
    if (OnLedgerPage())
        m_leftPane->setVisible(!m_leftPane->isVisible());
}

// ---- commands ------------------------------------------------------------------

void TfrmMain::SaveBook()
{
    if (!m_book || m_book->ReadOnly())
        return;
    StoreCommonMemo();
    // The status bar tells of the save only when Save answers Yes.
    if (m_book->Save(false) == Mr::Yes)
        statusBar()->showMessage(Q(m_book->BookName() + kSavedSuffix));
}

void TfrmMain::MakeBackup()
{
    if (!m_book)
        return;
    // A cancelled save stops the backup.
    StoreCommonMemo();
    if (m_book->Save(true) == Mr::Cancel)
        return;
    BookServices services = m_book->Services();
    // The book's own prompts are used when it has them, the window's otherwise; without backup
    // settings the defaults apply.
    if (!services.prompts)
        services.prompts = m_services.prompts;
    const BackupConfig settings =
        m_services.backupSettings ? *m_services.backupSettings : BackupConfig{};
    MakeBookBackup(*m_book, false, m_services.autoBackupFolder, settings, services);
}

// Built on first use and kept for the window's lifetime.
LedgerOutput& TfrmMain::Output()
{
    if (!m_output)
        m_output = std::make_unique<LedgerOutput>(*this, *m_services.prompts);
    return *m_output;
}

// Opens the options dialog on the book's options and applies them when accepted; quickSummaryPage
// opens it at the quick summary page.
void TfrmMain::OpenOptions(bool quickSummaryPage)
{
    if (!m_book)
        return;
    TORZA_Book& book = *m_book;
    std::vector<std::string> codes;
    // The currency codes come from the accounts, one per account that has a currency, so a code
    // may be listed more than once.
    for (int i = 0; i < book.Accounts().Count(); ++i) {
        if (const TORZA_Currency* currency = book.Accounts()[i].AccountCurrency())
            codes.push_back(currency->Code());
    }
    const TORZA_Currency* current = book.DefaultCurrency();
    TfrmOption dialog(book.Options(), codes, current ? current->Code() : std::string(), m_services.help,
                      this);
    if (quickSummaryPage)
        dialog.SelectPage(TfrmOption::Page::QuickSummary);
    if (m_view) {
        // The preview draws the shown month's pages at the margins the dialog passes in.
        dialog.SetPreview(
            [this](QPainter& painter, const QRectF& paper, int top, int left, int right, int bottom) {
                Output().DrawPreview(painter, paper,
                                     Output().Pages(*m_book, m_book->CurrentMonth(), *m_view, true),
                                     top, left, right, bottom);
            },
            Output().PaperMm());
    }
    // Nothing is applied when the window's book changed while the dialog was open.
    if (dialog.exec() != QDialog::Accepted || m_book != &book)
        return;
    const int oldFontSize = book.Options().FontSize;
    // The whole options record is replaced, and the old font size is taken first so a font change
    // can be noticed.
    book.Options() = dialog.Options();
    if (const TORZA_Currency* chosen = book.Currencies().FindByCode(dialog.CurrencyCode()))
        book.SetDefaultCurrency(chosen);
    ApplyBookOptions(oldFontSize != book.Options().FontSize);
    book.MarkChanged();
}

// Applies the current options to the window: the font only when asked to, then the panes, the
// status bar and the save command, and finally a refresh of the month.
void TfrmMain::ApplyBookOptions(bool fontChanged)
{
    const TORZA_BookOptions& options = m_book->Options();
    if (fontChanged && m_grid) {
        QFont font = m_grid->font();
        font.setPointSize(options.FontSize);
        m_grid->setFont(font);
        // Rows are 3 pixels taller than the font's height; the memo uses one point less, never
        // below 1, so a size of 10 gives the memo 9.
        m_grid->SetRowHeight(QFontMetrics(font).height() + 3);
        QFont memo = m_memo->font();
        memo.setPointSize(std::max(1, options.FontSize - 1));
        m_memo->setFont(memo);
    }
    // The left pane follows ShowStat and the calendar inside it follows ShowCalInStat.
    m_leftPane->setVisible(options.ShowStat);
    if (m_calendar)
        m_calendar->setVisible(options.ShowCalInStat);
    if (options.ShowStatus == 0) {
        statusBar()->hide();
    } else {
        statusBar()->show();
        statusBar()->showMessage(Q(kLedgerStatusTip));
    }
    SetCommandEnabled("pmnSaveActiveBook", !options.AutoSave);
    RefreshMonth();
}

void TfrmMain::AutoBackupOptions()
{
    if (!m_services.backupSettings)
        return;
    TfrmBackupOption dialog(*m_services.backupSettings, m_services.help, this);
    dialog.exec();
}

// Closes the book after the user confirms; any answer other than Yes leaves everything as it was.
void TfrmMain::CloseWithoutSaving()
{
    if (!m_book)
        return;
    if (m_services.prompts->MessageDialog(kDiscardChangesQuestion, MsgType::Confirmation,
                                          Btn::Yes + Btn::No + Btn::Help, 0, 0) != Mr::Yes)
        return;
    // Marking the book unchanged and setting m_closed lets closeEvent accept at once, without
    // CloseQuery storing or saving anything.
    m_book->SetChanged(false);
    // What the user chose to discard must not be stored back by the close
    // query, nor bring the save question back.
    m_closed = true;
    CloseBookView();
    close();
}

// Without a help service nothing opens.
void TfrmMain::OpenHelp(int context)
{
    if (m_services.help)
        m_services.help->Open(context);
}

// Carries out the keyword links of NoticeHelpHtml; a keyword that matches none of these is
// ignored.
void TfrmMain::OnNoticeLink(const QString& link)
{
    if (link == QLatin1String("openhelp")) {
        OpenHelp(2);
    } else if (link == QLatin1String("openhelpmenu")) {
        // Opens the Help menu on the menu bar as if the user had clicked it.
        menuBar()->setActiveAction(m_menus.at(CommandMenu::Help)->menuAction());
    } else if (link == QLatin1String("homepage")) {
        OpenHomePage();
    } else if (link == QLatin1String("uservoice")) {
        if (!m_services.userVoiceUrl.empty())
            QDesktopServices::openUrl(QUrl(Q(m_services.userVoiceUrl)));
    } else if (link.startsWith(QLatin1String("mailto:"))) {
        QDesktopServices::openUrl(QUrl(link));
    }
}

void TfrmMain::OpenHomePage()
{
    if (!m_services.homePageUrl.empty())
        QDesktopServices::openUrl(QUrl(Q(m_services.homePageUrl)));
}

// ---- closing -------------------------------------------------------------------

void TfrmMain::StoreCommonMemo()
{
    if (!m_book || m_book->ReadOnly())
        return;
    std::string text = MemoForBook(m_memo->toPlainText());
    if (text == m_book->CommonMemo())
        return;
    m_book->SetCommonMemo(std::move(text));
    m_book->MarkChanged();
}

// Returns whether the window may close. It stores the memo, the user-moved pane sizes, the window
// size, the column widths and the memo state into the book, then lets Save(true) ask about saving;
// Cancel keeps the window open.
bool TfrmMain::CloseQuery()
{
    // A read-only book takes nothing back: neither sizes nor memo.
    if (!m_book || m_book->ReadOnly())
        return true;
    StoreCommonMemo();
    TORZA_BookOptions& options = m_book->Options();
    const QList<int> leftSizes = m_leftSplitter->sizes();
    const int left = leftSizes.isEmpty() ? 0 : leftSizes.front();
    // The left width is stored only if the user dragged the splitter, the pane is shown, the width
    // is positive and it differs from the stored one.
    if (m_leftPaneMoved && m_leftPane->isVisible() && left > 0 && left != options.sswdth) {
        options.sswdth = left;
        m_book->MarkChanged();
    }
    const QList<int> memoSizes = m_memoSplitter->sizes();
    // Likewise the memo height, read from the splitter's second part, is stored only after a user
    // drag while the memo is visible.
    if (m_memoMoved && m_memo->isVisible() && memoSizes.size() == 2 &&
        memoSizes[1] != options.CMIMH) {
        options.CMIMH = memoSizes[1];
        m_book->MarkChanged();
    }
    // The window size and both tables' column widths are written on each close query.
    StoreWindowSize(*m_book, *this, "main");
    StoreColumnWidths(*m_book, *m_grid, "maingrid", kLedgerColumnNames);
    StoreColumnWidths(*m_book, *m_summary, "gridss", kSummaryColumnNames);
    const bool collapsed = !m_memoPanel->isChecked();
    if (collapsed != options.CMIMC) {
        options.CMIMC = collapsed;
        m_book->MarkChanged();
    }
    return m_book->Save(true) != Mr::Cancel;
}

// Hides the window, empties the view and tells the host, which the factory wraps so it learns
// which window closed.
void TfrmMain::CloseBookView()
{
    hide();
    if (m_view)
        m_view->Clear();
    if (OnCloseBook)
        OnCloseBook(m_book);
}

// Returns false when the close query refused the close.
bool TfrmMain::RequestClose()
{
    return close();
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // Once closed, any further close is accepted at once; this covers the close after
    // CloseWithoutSaving and any repeated close.
    if (m_closed) {
        event->accept();
        return;
    }
    if (!CloseQuery()) {
        event->ignore();
        return;
    }
    // The flag is set before CloseBookView, so a close triggered while the host handles it is not
    // queried again.
    m_closed = true;
    event->accept();
    CloseBookView();
}

// ---- events --------------------------------------------------------------------

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    // A click on the date panel is consumed and opens the jump dialog; leaving the memo stores it
    // but lets the event go on.
    if (watched == m_datePanel && event->type() == QEvent::MouseButtonRelease) {
        JumpToDate();
        return true;
    } else if (watched == m_memo && event->type() == QEvent::FocusOut) {
        StoreCommonMemo();
    }
    return QMainWindow::eventFilter(watched, event);
}

// Handles activation and minimizing besides what QMainWindow does.
void TfrmMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Another book's window may have filled the shared copy buffer.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_view)
        UpdateRowCommands(m_view->CursorRow());
    // Minimizing the book's window puts the whole program away; restoring
    // brings back only this window.
    if (event->type() == QEvent::WindowStateChange && isMinimized()) {
        // Every other visible, unminimized top-level window that is not a popup is minimized along
        // with this one.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window != this && window->isVisible() && !window->isMinimized() &&
                window->isWindow() && !window->windowFlags().testFlag(Qt::Popup))
                window->showMinimized();
        }
    }
}

// Runs the pending form fit and, on the first show only, the first-use hints, both deferred until
// the layout has run.
void TfrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_formFitPending) {
        m_formFitPending = false;
        // After the layout has given the panes their sizes.
        QTimer::singleShot(0, this, [this] { LedgerColumnResized(); });
    }
    if (m_firstShown)
        return;
    m_firstShown = true;
    // After the layout has placed the panes the balloons point at.
    QTimer::singleShot(0, this, [this] { OfferFirstUseHints(); });
}

void TfrmMain::OfferFirstUseHints()
{
    // The hints need a book, a visible window and the ledger page in front.
    if (!m_book || !isVisible() || !OnLedgerPage())
        return;
    // The tail of a balloon placed Left sits kTailInset below its top, that
    // of TopLeft kTailInset right of its left edge.
    constexpr int kTailInset = 24;
    if (m_leftPane->isVisible() && m_leftPane->width() > 0) {
        // The balloon points at three quarters of the pane's width and a third of its height; with
        // 220 by 600 the tip is at 165, 200, and the balloon's top goes 24 above it.
        const QPoint tip = m_leftPane->mapToGlobal(
            QPoint(m_leftPane->width() - m_leftPane->width() / 4, m_leftPane->height() / 3));
        ShowBalloonHint(*m_book, this, kLeftPaneHint, 0, kLeftPaneHintId, BalloonPlacement::Left,
                        tip.y() - kTailInset, tip.x(), m_services.help);
    }
    // A book with exactly one account gets a hint pointing at the bottom centre of the accounts
    // tab.
    if (m_book->Accounts().Count() == 1) {
        QTabBar* tabs = m_pages->tabBar();
        const QRect tab = tabs->tabRect(static_cast<int>(MainPage::Accounts));
        const QPoint tip = tabs->mapToGlobal(QPoint(tab.center().x(), tab.bottom()));
        ShowBalloonHint(*m_book, this, kNoAccountsHint, kNoAccountsHintHelp, kNoAccountsHintId,
                        BalloonPlacement::TopLeft, tip.y(), tip.x() - kTailInset, m_services.help);
    }
}

// ---- the factory ---------------------------------------------------------------

BookWindowFactory MainWindowFactory(MainWindowHost host)
{
    // Each call makes a new window without a parent, shows a progress window while the book is set
    // on it, and returns the shown window.
    return [host](TORZA_Book& book, std::function<void(BookWindow*)> onClosed) -> BookWindow* {
        auto* window = new TfrmMain(host.services);
        window->OnOpenBook = host.openBook;
        window->OnAbout = host.about;
        window->OnOpenBackupFolder = host.openBackupFolder;
        // Passes the window itself to the host's callback, since CloseBookView only reports the
        // book.
        window->OnCloseBook = [window, onClosed](TORZA_Book*) {
            if (onClosed)
                onClosed(window);
        };
        TfrmProgress progress;
        progress.SetText(QStringLiteral("データ読み込み中..."));
        // The progress counts the book's months plus kOpeningSteps, and SetBook fills it to that
        // maximum when it is done.
        progress.SetMax(book.Months().Count() + kOpeningSteps);
        progress.show();
        window->SetBook(book, &progress);
        progress.close();
        window->show();
        return window;
    };
}

} // namespace orza
