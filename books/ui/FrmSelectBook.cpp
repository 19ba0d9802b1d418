/*
 * Frameless start window that lists the registered books and sends each button to TORZA_Books, to
 * the setup callbacks and to replaceable dialog callbacks. The constructor first fills every empty
 * dialog slot with a default Qt dialog, then builds the widgets, resolves folders, loads the entry
 * list and fills the list. The first show starts a single-shot timer; its StartupWork marks the
 * run as not yet ended normally, may warn about colour depth and may reopen the last book. Open
 * books live in m_forms with their windows. A window's close is handled later in MainWindowClosed,
 * which reloads the book and may end the program through RequestExit.
 */
#include "books/ui/FrmSelectBook.h"

#include "books/BookSelection.h"
#include "books/OrzaBooks.h"
#include "base/PasswordEncoding.h"
#include "books/ui/FrmBackup.h"
#include "books/ui/FrmNewKakeiboName.h"
#include "books/ui/FrmPassword.h"
#include "books/ui/FrmPickup.h"
#include "books/ui/FrmSampleMsg.h"
#include "books/ui/FrmScreenModeWarning.h"
#include "books/ui/FrmVersion.h"
#include "core/text/Sjis.h"
#include "platform/FileOps.h"
#include "platform/FixedFolders.h"
#include "platform/FolderPaths.h"
#include "platform/Help.h"
#include "platform/Messages.h"
#include "platform/Prompts.h"
#include "platform/qt/WindowFit.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace orza {

namespace {

constexpr int kSelectBookHelp = 250;
constexpr int kBookHelp = 96;
constexpr const char* kNotAvailableYet = "この機能はまだ使えません。";
// First line offered to pickTemplate. Choosing it (index 0) keeps the standard tree the new book
// already has.
constexpr const char* kStandardTemplate = "Orza家計簿標準の費目を使用";

QString ToQString(const std::string& text)
{
    return QString::fromStdString(text);
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption,
                        const QString& hint = {})
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // The tooltip is set only for a non-empty hint; KeepCaptionRoom is applied to every button.
    if (!hint.isEmpty())
        button->setToolTip(hint);
    KeepCaptionRoom(*button);
    return button;
}

} // namespace

TFrmSelectBook::TFrmSelectBook(SelectBookSetup setup, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_setup(std::move(setup))
{
    setObjectName(QStringLiteral("FrmSelectBook"));
    setWindowTitle(QStringLiteral("家計簿の選択"));
    CompleteDialogs();
    BuildWidgets();

    InitFolderPaths(*m_setup.folders);
    m_books = std::make_unique<TORZA_Books>(m_setup.services);
    m_books->ResolveFolders(*m_setup.folders);
    // Returning here leaves the sample, the entries and the backup settings unloaded and the list
    // empty.
    if (m_books->QuitRequested()) {
        m_quitRequested = true;
        return;
    }
    if (m_setup.sampleArchive)
        InstallSampleBookIfNewer(*m_books, FolderPaths().installStampFile, m_setup.sampleArchive());
    // Entries from a newer program are still shown, but saving is blocked so this run cannot write
    // over them.
    if (m_books->LoadEntries() == TORZA_Books::LoadResult::TooNew) {
        if (Prompts* prompts = PromptsOrNull())
            ShowNewerVersionRefusal(*prompts);
        m_books->SetSavingBlocked(true);
    }
    // Read again because loading the entries can also ask for a quit.
    m_quitRequested = m_books->QuitRequested();
    if (m_setup.settings)
        m_backup = LoadBackupSettings(*m_setup.settings);
    ForgetLastBookIfUnsafe(*m_books);
    FillList();
}

TFrmSelectBook::~TFrmSelectBook()
{
    // The main windows go before the books they show.
    ReleaseAllWindows();
}

void TFrmSelectBook::CompleteDialogs()
{
    // Callbacks already present in the setup are kept. Every action later calls through
    // m_setup.dialogs without a null check, so each slot must end up filled here.
    SelectBookDialogs& d = m_setup.dialogs;
    Prompts* prompts = m_setup.services.prompts;
    Help* help = m_setup.help;
    if (!d.password) {
        d.password = [prompts, help](QWidget* parent, bool hide)
            -> std::optional<SelectBookDialogs::PasswordAnswer> {
            TfrmPassword dialog(parent, TfrmPassword::Mode::Entry, hide, prompts, help);
            // Cancelling gives nullopt. The answer carries the show-characters choice, which
            // CheckPassword turns back into the hide flag.
            if (dialog.exec() != QDialog::Accepted)
                return std::nullopt;
            return SelectBookDialogs::PasswordAnswer{dialog.Password(), dialog.ShowCharacters()};
        };
    }
    if (!d.newBookName) {
        d.newBookName = [help](QWidget* parent, const std::vector<std::string>& choices,
                               const std::string& typed) -> std::optional<std::string> {
            TfrmNewKakeiboName dialog(parent, choices, typed, help);
            if (dialog.exec() != QDialog::Accepted)
                return std::nullopt;
            return dialog.Name();
        };
    }
    if (!d.pickTemplate) {
        d.pickTemplate = [](QWidget* parent, const std::vector<std::string>& items) {
            TfrmPickup dialog(parent, items);
            // The result of exec is ignored because this dialog can only be accepted; Chosen alone
            // decides.
            dialog.exec();
            return dialog.Chosen();
        };
    }
    if (!d.sampleMessage) {
        d.sampleMessage = [](QWidget* parent) {
            TFrmSampleMsg dialog(parent);
            // done(kBackToBookList) makes exec return 2, while OK gives 1 and Escape or closing
            // gives 0. Only 2 yields false, meaning "go back to the list".
            return dialog.exec() != TFrmSampleMsg::kBackToBookList;
        };
    }
    if (!d.screenModeWarning) {
        d.screenModeWarning = [help](QWidget* parent) {
            TFrmScreenModeWarning dialog(parent, help);
            dialog.exec();
            // Returns the checkbox state whether the dialog was accepted or rejected.
            return dialog.NeverAgain();
        };
    }
    if (!d.version) {
        d.version = [](QWidget* parent) {
            TFrmVersion dialog(parent);
            dialog.exec();
        };
    }
    if (!d.restore) {
        const FixedFolders* folders = m_setup.folders;
        const BookServices services = m_setup.services;
        d.restore = [services, folders, help](QWidget* parent, TORZA_Books& books) {
            // Without fixed folders the backup dialog gets an empty desktop path.
            const std::string desktop = folders ? folders->SpecialFolder(FolderKind::Desktop) : "";
            TfrmBackup dialog(books, services, help, desktop, parent);
            dialog.exec();
        };
    }
    // Both slots default to a plain notice, which is silent when there are no prompts.
    const auto notAvailable = [prompts](QWidget*) {
        if (prompts)
            prompts->MessageDialog(kNotAvailableYet, MsgType::Information, Btn::OK, 0, 0);
    };
    if (!d.changeDataFolder)
        d.changeDataFolder = notAvailable;
    if (!d.reminderSettings)
        d.reminderSettings = notAvailable;
    if (!d.showFolder) {
        d.showFolder = [](const std::string& folder) {
            QDesktopServices::openUrl(QUrl::fromLocalFile(ToQString(folder)));
        };
    }
}

void TFrmSelectBook::BuildWidgets()
{
    auto* caption =
        new QLabel(QStringLiteral("■ Orza家計簿 ver") + ProgramVersionText() + QStringLiteral(" ■"), this);
    caption->setObjectName(QStringLiteral("lblCaption"));
    QFont captionFont = caption->font();
    // The caption is 1.6 times the label's default size and bold, for example 9 pt becomes 14.4
    // pt.
    captionFont.setPointSizeF(captionFont.pointSizeF() * 1.6);
    captionFont.setBold(true);
    caption->setFont(captionFont);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstSelectKakeibo"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->installEventFilter(this);
    connect(m_list, &QListWidget::itemSelectionChanged, this,
            [this] { m_open->setEnabled(SelectedIndex() >= 0); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OpenSelected(); });

    m_open = MakeButton(this, "tbOpen", QStringLiteral("開く"),
                        QStringLiteral("左のリストで選んだ家計簿を開きます"));
    m_rename = MakeButton(this, "tbRename", QStringLiteral("家計簿名を変更"));
    m_createNew = MakeButton(this, "tbCreateNew", QStringLiteral("新しく作成"),
                             QStringLiteral("新しい家計簿を作成します"));
    m_delete = MakeButton(this, "tbDelete", QStringLiteral("削除"),
                          QStringLiteral("左のリストで選んだ家計簿を削除します"));
    m_help = MakeButton(this, "btnHelp", QStringLiteral("ヘルプ"));
    m_close = MakeButton(this, "tbClose", QStringLiteral("終了する"),
                         QStringLiteral("Orza家計簿を終了します"));
    m_autoOpen = new QCheckBox(QStringLiteral("最後に開いた家計簿を次回起動時に自動的に開く"), this);
    m_autoOpen->setObjectName(QStringLiteral("chkAutoOpen"));
    m_restore = MakeButton(this, "tbRestoreFromBackup",
                           QStringLiteral("バックアップファイルからデータを復元する"));
    m_changeDataFolder = MakeButton(this, "tbChangeDataFolder",
                                    QStringLiteral("家計簿データの保存先を変更する"));
    m_openAutoBackupFolder = MakeButton(this, "tbOpenAutoBackupFolder",
                                        QStringLiteral("自動バックアップフォルダを開く"));
    m_reminderSettings = MakeButton(this, "btnOpenReminderSettings",
                                    QStringLiteral("三日坊主防止機能の設定"));

    connect(m_open, &QPushButton::clicked, this, [this] { OpenSelected(); });
    connect(m_rename, &QPushButton::clicked, this, &TFrmSelectBook::RenameSelected);
    connect(m_createNew, &QPushButton::clicked, this, &TFrmSelectBook::CreateNewBook);
    connect(m_delete, &QPushButton::clicked, this, &TFrmSelectBook::DeleteSelected);
    connect(m_help, &QPushButton::clicked, this, [this] {
        if (m_setup.help)
            m_setup.help->Open(kSelectBookHelp);
    });
    connect(m_close, &QPushButton::clicked, this, [this] {
        // While book windows exist, this button only hides the list and the windows keep running.
        // Otherwise close() goes through closeEvent and RequestExit.
        if (m_forms.Count() > 0)
            hide();
        else
            close();
    });
    // Writes straight to the books. FillList blocks this signal while it copies the stored value
    // back, so reading the setting never writes it again.
    connect(m_autoOpen, &QCheckBox::toggled, this, [this](bool on) { m_books->SetOpenDefault(on); });
    connect(m_restore, &QPushButton::clicked, this, &TFrmSelectBook::RestoreFromBackup);
    connect(m_changeDataFolder, &QPushButton::clicked, this, &TFrmSelectBook::ChangeDataFolder);
    connect(m_openAutoBackupFolder, &QPushButton::clicked, this,
            &TFrmSelectBook::OpenAutoBackupFolder);
    connect(m_reminderSettings, &QPushButton::clicked, this,
            [this] { m_setup.dialogs.reminderSettings(this); });

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {m_open, m_rename, m_createNew, m_delete, m_help})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(m_close);

    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(new QLabel(QStringLiteral("登録されている家計簿一覧"), this));
    listColumn->addWidget(m_list);
    listColumn->addWidget(new QLabel(QStringLiteral("[CTRL] + ↑↓で家計簿のリスト順を変更できます"), this));

    auto* middle = new QHBoxLayout;
    middle->addLayout(listColumn, 1);
    middle->addLayout(buttons);

    auto* tools = new QGridLayout;
    tools->addWidget(m_restore, 0, 0);
    tools->addWidget(m_changeDataFolder, 0, 1);
    tools->addWidget(m_openAutoBackupFolder, 1, 0);
    tools->addWidget(m_reminderSettings, 1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addLayout(middle, 1);
    layout->addWidget(m_autoOpen);
    layout->addLayout(tools);
    resize(560, 420);

    // Started on the first show, so StartupWork runs about 50 ms after the window is first
    // displayed.
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(50);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &TFrmSelectBook::StartupWork);
}

void TFrmSelectBook::FillList()
{
    // Rows are rebuilt in the books' order, so row i always stands for Book(i); SelectedIndex and
    // MoveSelected rely on this.
    m_list->clear();
    for (int i = 0; i < m_books->Count(); ++i)
        m_list->addItem(ToQString(m_books->Book(i)->BookName()));
    {
        const QSignalBlocker blocker(m_autoOpen);
        m_autoOpen->setChecked(m_books->OpenDefault());
    }
    // With nothing but the sample there is no book of one's own to open.
    const bool onlySample = m_books->Count() == 1 && m_books->Book(0)->IsSample();
    m_autoOpen->setEnabled(!onlySample);
    // Selects the first book, or clears the selection when there are none, and updates Open to
    // match.
    SelectRow(m_books->Count() > 0 ? 0 : -1);
}

void TFrmSelectBook::SelectRow(int row)
{
    m_list->setCurrentRow(row);
    m_open->setEnabled(SelectedIndex() >= 0);
}

int TFrmSelectBook::SelectedIndex() const
{
    // Uses the selection rather than the current row and returns -1 when nothing is selected.
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return -1;
    return m_list->row(selected.first());
}

void TFrmSelectBook::Show(const std::string& text, MsgType type, int buttons, int defaultButton,
                          int helpContext)
{
    // Without prompts the message is dropped silently.
    if (Prompts* prompts = PromptsOrNull())
        prompts->MessageDialog(text, type, buttons, defaultButton, helpContext);
}

// ---- start ----

void TFrmSelectBook::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Later shows, after the window was hidden, do not repeat the startup work.
    if (!m_firstShown) {
        m_firstShown = true;
        m_timer->start();
    }
}

void TFrmSelectBook::StartupWork()
{
    if (m_setup.firstShown)
        m_setup.firstShown();
    // Until the normal exit writes it back, the list file says that this
    // run has not ended normally.
    const bool endedNormally = m_books->NormalClosure();
    m_books->SetNormalClosure(false);
    m_books->SaveEntries(false);

    const QScreen* screen = this->screen();
    // Depth 8 or less means 256 colours or fewer. Ticking "never again" in the warning sets SCW to
    // false, which stops this check on later runs. A null screen skips it.
    if (screen && screen->depth() <= 8 && m_books->SCW()) {
        if (Prompts* prompts = PromptsOrNull())
            prompts->Beep();
        m_books->SetSCW(!m_setup.dialogs.screenModeWarning(this));
    }

    if (ShouldOpenLastBook(*m_books, endedNormally)) {
        SelectRow(m_books->LastBookIndex());
        // On success the list is hidden behind the book window; on failure it is shown again,
        // since OpenBook may have hidden it.
        if (OpenBook(m_books->LastBookIndex()))
            hide();
        else
            show();
    }
}

// ---- opening ----

bool TFrmSelectBook::OpenSelected()
{
    return OpenBook(SelectedIndex());
}

bool TFrmSelectBook::OpenBook(int index)
{
    // The checks run in order: a missing book, a missing data folder, then a book already open.
    // That last case only raises its window but counts as success.
    TORZA_Book* book = m_books->Book(index);
    if (!book) {
        Show("家計簿を選択してください。", MsgType::Error, Btn::OK);
        return false;
    }
    if (!m_setup.services.files->FolderExists(book->Folder())) {
        Show("家計簿「" + book->BookName() + "」のデータフォルダが見つかりません。\r(" +
                 book->Folder().string() + ")",
             MsgType::Error, Btn::OK);
        return false;
    }
    const int form = m_forms.IndexOfBook(book);
    if (form >= 0) {
        Show("その家計簿は既に開かれています", MsgType::Information, Btn::OK);
        RaiseWindowOf(form);
        return true;
    }

    // The list stays hidden while the password is asked. Every failure after this point shows it
    // again.
    hide();
    if (!CheckPassword(*book)) {
        show();
        return false;
    }
    // The last-book index is stored before the window is made, so it is kept even if the factory
    // fails.
    m_books->SetLastBookIndex(index);
    m_books->SaveEntries(true);
    book->SetTrackChanges(true);
    // A holiday list kept under an older law is brought up to date once.
    book->UpdateHolidayRules();

    BookWindow* window = nullptr;
    if (m_setup.windowFactory) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The callback only schedules MainWindowClosed, which finds the window by pointer and
        // ignores it if it is no longer tracked.
        window = m_setup.windowFactory(*book, [this](BookWindow* closed) {
            // The window is still on its way out; let it finish first.
            QMetaObject::invokeMethod(
                this, [this, closed] { MainWindowClosed(closed); }, Qt::QueuedConnection);
        });
        QApplication::restoreOverrideCursor();
    }
    // A missing factory or a null window both count as failure.
    if (!window) {
        show();
        return false;
    }
    // m_forms owns the window; the book itself stays owned by m_books.
    m_forms.Add(std::unique_ptr<BookWindow>(window), book);
    if (QWidget* widget = window->Widget()) {
        FitWidgetToWorkArea(*widget);
        widget->show();
        widget->raise();
        widget->activateWindow();
    }
    if (m_setup.bookOpened)
        m_setup.bookOpened(*book, *window);
    // If the user takes the sample's link back to the list, the list comes up with the Cancel
    // caption while the sample window stays open. OpenBook still reports success.
    if (book->IsSample() && !m_setup.dialogs.sampleMessage(window->Widget()))
        ShowSelection();
    return true;
}

bool TFrmSelectBook::CheckPassword(TORZA_Book& book)
{
    const std::string stored = book.Options().Password;
    // A book without a stored password opens without asking.
    if (stored.empty())
        return true;
    const bool hideBefore = book.Options().HidePassword;
    bool hide = hideBefore;
    bool accepted = false;
    // Asks again after each wrong password and stops on a match or on cancel. Entries are compared
    // in encoded form.
    for (;;) {
        const auto answer = m_setup.dialogs.password(this, hide);
        if (!answer)
            break;
        hide = !answer->showCharacters;
        if (EncodePassword(answer->password) == stored) {
            accepted = true;
            break;
        }
        Show("パスワードが正しくありません。", MsgType::Error, Btn::OK);
    }
    // A changed show/hide choice is saved on the book even when the password was never accepted.
    // For example, with HidePassword true, showing characters and then cancelling stores false and
    // marks the book changed.
    if (hide != hideBefore) {
        book.Options().HidePassword = hide;
        book.SetChanged(true);
    }
    return accepted;
}

void TFrmSelectBook::RaiseWindowOf(int formIndex)
{
    BookWindow* window = m_forms.Window(formIndex);
    QWidget* widget = window ? window->Widget() : nullptr;
    if (!widget)
        return;
    // Only the minimized bit is cleared, so a maximized window comes back maximized.
    widget->setWindowState(widget->windowState() & ~Qt::WindowMinimized);
    widget->show();
    widget->raise();
    widget->activateWindow();
}

void TFrmSelectBook::SetCloseButtonForOpenBooks(bool booksOpen)
{
    // While windows are open the button only hides the list, so its caption becomes Cancel.
    if (booksOpen) {
        m_close->setText(QStringLiteral("キャンセル"));
        m_close->setToolTip(QStringLiteral("この画面を閉じます"));
    } else {
        m_close->setText(QStringLiteral("終了する"));
        m_close->setToolTip(QStringLiteral("Orza家計簿を終了します"));
    }
}

void TFrmSelectBook::ShowSelection()
{
    SetCloseButtonForOpenBooks(true);
    show();
    raise();
    activateWindow();
}

void TFrmSelectBook::MainWindowClosed(BookWindow* closed)
{
    const int form = m_forms.IndexOfWindow(closed);
    // A window already removed, for example during ReleaseAllWindows, is ignored.
    if (form < 0)
        return;
    SetCloseButtonForOpenBooks(false);
    BookWindowResult result;
    // Without readBack the default result is used, so nothing is copied back and no follow-up
    // action runs.
    if (m_setup.readBack)
        result = m_setup.readBack(*closed);
    // Card readers and notice flags belong to the whole program, so they are copied from the
    // closing window into the books.
    if (result.cardReaders)
        m_books->CardReaders() = *result.cardReaders;
    if (result.noticesSeen) {
        m_books->WebNotice().WebNoticeViewed = true;
        m_books->WebNotice().WebNoticeVerViewed = true;
    }
    TORZA_Book* book = m_forms.BookAt(form);
    // The window is destroyed before its book is reloaded, so it never sees the new book object.
    m_forms.Delete(form).reset();
    // What the window left unsaved is dropped with the old book object.
    m_books->ReloadBook(book);
    FillList();
    if (result.restoreRequested) {
        show();
        // The follow-up actions run with the list visible. They refuse to start while other book
        // windows are still open.
        RestoreFromBackup();
        return;
    }
    if (result.changeDataFolderRequested) {
        show();
        ChangeDataFolder();
        return;
    }
    if (m_forms.Count() > 0)
        return;
    // With auto-open on, closing the last book ends the program; if the exit sequence refuses, the
    // list is shown instead.
    if (m_books->OpenDefault()) {
        if (RequestExit()) {
            close();
            return;
        }
    }
    show();
    raise();
    activateWindow();
}

void TFrmSelectBook::ReleaseAllWindows()
{
    // Windows are removed from the end so the remaining indices stay valid.
    while (m_forms.Count() > 0)
        m_forms.Delete(m_forms.Count() - 1).reset();
}

// ---- creating ----

bool TFrmSelectBook::CreateNewBook()
{
    FileOps& files = *m_setup.services.files;
    const std::vector<std::string> choices = ReturnableBookNames(*m_books, files);
    // The name dialog starts with the default name and then keeps whatever was last typed, so a
    // rejected name can be corrected. Cancelling creates nothing.
    std::string typed = TORZA_Classification::kDefaultName;
    for (;;) {
        const std::optional<std::string> name = m_setup.dialogs.newBookName(this, choices, typed);
        if (!name)
            return false;
        typed = *name;
        const NewBookNameVerdict verdict = CheckNewBookName(*m_books, files, typed);
        if (verdict == NewBookNameVerdict::Accepted)
            break;
        Show(NewBookNameMessage(verdict), MsgType::Error, Btn::OK + Btn::Help, 0, kBookHelp);
    }

    std::unique_ptr<TORZA_Book> book = m_books->CreateBook(typed);
    // Both are read before Open, so they describe the folder as it was found.
    const EarlierData earlier = DetectEarlierData(files, book->Folder());
    const bool hasSettings = files.FileExists(book->Folder() / kSettingsFileName);
    const TORZA_Book::OpenResult opened = book->Open();
    // The new book is dropped unregistered when its folder came from a newer program.
    if (opened == TORZA_Book::OpenResult::TooNew) {
        if (Prompts* prompts = PromptsOrNull())
            ShowNewerVersionRefusal(*prompts);
        return false;
    }
    if (opened == TORZA_Book::OpenResult::Unreadable) {
        // Taking the folder over would give an empty book, and a password
        // in the damaged file would be lost with it.
        Show(UnreadableSettingsMessage(typed), MsgType::Error, Btn::OK);
        return false;
    }
    ApplyEarlierData(*book, earlier);
    if (earlier.found)
        Show("以前削除した同名の家計簿を復活させます", MsgType::Information, Btn::OK, 0, kBookHelp);

    // A book without stored classifications starts from a template; the
    // engine has already given it the standard tree.
    if (!hasSettings) {
        std::vector<std::string> items{kStandardTemplate};
        std::vector<TORZA_Book*> others;
        // items[0] is the standard tree and items[i+1] is Book(i). Choosing row 2 of {standard, A,
        // B} copies from others[1], the book named B. Row 0 or any out-of-range row keeps the
        // standard tree.
        for (int i = 0; i < m_books->Count(); ++i) {
            items.push_back(m_books->Book(i)->BookName());
            others.push_back(m_books->Book(i));
        }
        const int chosen = m_setup.dialogs.pickTemplate(this, items);
        if (chosen >= 1 && chosen <= static_cast<int>(others.size()))
            CopyClassificationTemplate(*others[static_cast<std::size_t>(chosen - 1)], *book);
    }

    book->GetMonthOf(book->Today(), true);
    TORZA_Book* registered = RegisterAtTop(*m_books, std::move(book));
    if (!registered)
        return false;
    registered->SetChanged(true);
    registered->Save(false);
    FillList();
    // OpenBook(0) relies on the registered book now being the first row.
    return OpenBook(0);
}

// ---- renaming, deleting, reordering ----

void TFrmSelectBook::RenameSelected()
{
    TORZA_Book* book = m_books->Book(SelectedIndex());
    if (!book) {
        Show("家計簿を選択してください。", MsgType::Error, Btn::OK);
        return;
    }
    // The sample cannot be renamed but can still be deleted.
    if (book->IsSample()) {
        Show("家計簿の入力サンプルの名前は変更できません\r（削除は出来ます）", MsgType::Warning,
             Btn::OK + Btn::Help, 0, 8);
        return;
    }
    Prompts* prompts = PromptsOrNull();
    if (!prompts)
        return;
    const std::optional<std::string> answer = prompts->InputText(
        "家計簿の名前の変更", "家計簿の新しい名前を入力してください", book->BookName(), false);
    if (!answer)
        return;
    // The typed name is first passed through FitToCp932; any verdict other than Renamed stops
    // here.
    switch (RenameBook(*m_books, *book, FitToCp932(*answer))) {
    case RenameVerdict::Unchanged:
        return;
    case RenameVerdict::Invalid:
        Show("名前が正しくありません。家計簿の名前の変更は行われませんでした", MsgType::Error,
             Btn::OK, 0, kBookHelp);
        return;
    case RenameVerdict::Failed:
        Show("家計簿の名前の変更は出来ませんでした", MsgType::Warning, Btn::OK, 0, kBookHelp);
        return;
    case RenameVerdict::Renamed:
        break;
    }
    const int form = m_forms.IndexOfBook(book);
    // A window already showing the book gets its title updated, through refreshTitle when set,
    // otherwise by setting the widget title directly.
    if (BookWindow* window = m_forms.Window(form)) {
        if (m_setup.refreshTitle)
            m_setup.refreshTitle(*window);
        else if (window->Widget())
            window->Widget()->setWindowTitle(ToQString(book->BookName()));
    }
    m_books->SaveEntries(true);
    // The index is taken before FillList, which would otherwise leave row 0 selected.
    const int index = m_books->IndexOf(book);
    FillList();
    SelectRow(index);
    Show("家計簿の名前の変更を行いました", MsgType::Information, Btn::OK, 0, kBookHelp);
}

void TFrmSelectBook::DeleteSelected()
{
    const int index = SelectedIndex();
    TORZA_Book* book = m_books->Book(index);
    if (!book) {
        Show("家計簿を選択してください。", MsgType::Error, Btn::OK);
        return;
    }
    const int form = m_forms.IndexOfBook(book);
    // An open book cannot be deleted; its window is raised instead.
    if (form >= 0) {
        Show("その家計簿は今開かれているので削除できません。\r削除したい場合は家計簿を閉じてください。",
             MsgType::Information, Btn::OK);
        RaiseWindowOf(form);
        return;
    }
    Prompts* prompts = PromptsOrNull();
    // Nothing is deleted without prompts, or for any answer other than Yes.
    if (!prompts ||
        prompts->MessageDialog("家計簿「" + book->BookName() + "」を削除してもよろしいですか？",
                               MsgType::Confirmation, Btn::Yes + Btn::No + Btn::Help, 2,
                               kBookHelp) != Mr::Yes)
        return;
    UnregisterBook(*m_books, index);
    m_books->SaveEntries(true);
    FillList();
    Show("削除が完了しました。\r削除した家計簿を復活させたい時は、\r「家計簿の新規作成」を行い、削除した家計簿の名前を入力してください",
         MsgType::Information, Btn::OK + Btn::Help, 0, kBookHelp);
}

void TFrmSelectBook::MoveSelected(int delta)
{
    const int from = SelectedIndex();
    const int to = from + delta;
    // MoveBook decides whether the move is allowed, so the first or last row cannot leave the
    // list.
    if (from < 0 || !MoveBook(*m_books, from, to))
        return;
    // The list row is moved in place to mirror the books, without a full refill. For example, from
    // 2 with delta -1 moves row 2 to row 1.
    QListWidgetItem* item = m_list->takeItem(from);
    m_list->insertItem(to, item);
    SelectRow(to);
}

bool TFrmSelectBook::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool ctrl = key->modifiers().testFlag(Qt::ControlModifier);
        if (ctrl && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            MoveSelected(key->key() == Qt::Key_Up ? -1 : 1);
            // The key is consumed so the list does not also move its current row.
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            OpenSelected();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- the other buttons ----

void TFrmSelectBook::RestoreFromBackup()
{
    // Restoring needs every book window closed.
    if (m_forms.Count() > 0) {
        Show("バックアップデータからの復元を行う前に、今開かれている\r家計簿を全て一旦閉じてください。",
             MsgType::Error, Btn::OK);
        return;
    }
    const int lastBefore = m_books->LastBookIndex();
    KeepingLastBook(*m_books, [this] { m_setup.dialogs.restore(this, *m_books); });
    // A restored book may have joined above the book opened last; the list
    // file written by the restore must name the same book.
    if (m_books->LastBookIndex() != lastBefore)
        m_books->SaveEntries(false);
    FillList();
}

void TFrmSelectBook::ChangeDataFolder()
{
    // Changing the data folder needs every book window closed.
    if (m_forms.Count() > 0) {
        Show("データフォルダを削除する前に今開かれている家計簿を\r全て一旦閉じてください。",
             MsgType::Error, Btn::OK);
        return;
    }
    m_setup.dialogs.changeDataFolder(this);
    // The books may live elsewhere now, or be other books.
    FillList();
}

void TFrmSelectBook::OpenAutoBackupFolder()
{
    const std::string folder = m_books->AutoBackupPath();
    Show("Orza家計簿の自動バックアップファイルの保存フォルダ\r(" + folder + ")\rを開きます。",
         MsgType::Information, Btn::OK);
    // The folder is made at the first automatic backup; show it even before.
    if (!m_books->SavingBlocked() && !folder.empty())
        m_setup.services.files->CreateFolders(folder);
    m_setup.dialogs.showFolder(folder);
}

void TFrmSelectBook::ShowVersion()
{
    m_setup.dialogs.version(this);
}

// ---- exit ----

bool TFrmSelectBook::RequestExit()
{
    // Once the exit sequence has succeeded, later calls return true without running it again.
    if (m_exited)
        return true;
    // The exit sequence is given a way to release all book windows. A refusal leaves everything
    // running and returns false.
    if (!RunExitSequence(*m_books, m_setup.settings, m_backup, [this] { ReleaseAllWindows(); }))
        return false;
    m_exited = true;
    // finished is emitted once, on the first successful exit only.
    emit finished();
    return true;
}

void TFrmSelectBook::closeEvent(QCloseEvent* event)
{
    if (RequestExit())
        event->accept();
    else
        event->ignore();
}

// ---- moving the borderless window ----

void TFrmSelectBook::mousePressEvent(QMouseEvent* event)
{
    // The window has no frame to drag, so the pointer's offset from the top-left corner is stored
    // on press. For example, a press at (300,200) on a window at (250,180) stores (50,20).
    if (event->button() == Qt::LeftButton)
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QWidget::mousePressEvent(event);
}

void TFrmSelectBook::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons().testFlag(Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_dragOffset);
    QWidget::mouseMoveEvent(event);
}

} // namespace orza
