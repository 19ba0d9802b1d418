/*
 * Runs the restore dialog: the user takes either an automatic backup, chosen by book name and then
 * by archive file, or any archive file picked through Prompts, and sees its header before
 * restoring. Each way keeps its own Choice in State, so switching the radio buttons shows that
 * way's earlier selection without reading the file again; Current picks the one for the checked
 * button. Choose reads a header, ShowChoice fills the labels and enables the restore button, and
 * Restore hands the archive to RestoreArchive and closes the dialog with accept.
 */
#include "books/ui/FrmBackup.h"

#include "books/BackupArchive.h"
#include "books/BackupListing.h"
#include "books/BackupRestore.h"
#include "books/OrzaBooks.h"
#include "platform/Clock.h"
#include "platform/Help.h"
#include "platform/Prompts.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <filesystem>
#include <fstream>

namespace orza {
namespace {

namespace fs = std::filesystem;

// QString::fromStdString and toStdString both work in UTF-8, the encoding the book code's strings
// are passed in.
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string S(const QString& text)
{
    return text.toStdString();
}

} // namespace

// One way's selected archive. Chosen stays false until Choose has read a header; an empty BookName
// in Header means the file named no book.
struct TfrmBackup::Choice {
    std::string Path;
    BackupHeader Header;
    bool Chosen = false;
};

// Listing is scanned once in the constructor; Auto and File hold the selections of the two ways
// apart.
struct TfrmBackup::State {
    BackupListing Listing;
    Choice Auto;
    Choice File;
};

TfrmBackup::~TfrmBackup() = default;

TfrmBackup::TfrmBackup(TORZA_Books& books, const BookServices& services, Help* help,
                       std::string desktopFolder, QWidget* parent)
    : QDialog(parent),
      m_books(books),
      m_files(services.files),
      m_prompts(services.prompts),
      m_clock(services.clock),
      m_trash(services.trash),
      m_help(help),
      m_desktopFolder(std::move(desktopFolder)),
      m_state(std::make_unique<State>())
{
    setObjectName(QStringLiteral("frmBackup"));
    setWindowTitle(QStringLiteral("バックアップからの復元"));

    // ---- choosing the archive ----
    m_fromAutoBackup = new QRadioButton(QStringLiteral("自動バックアップファイルから選ぶ"), this);
    m_fromAutoBackup->setObjectName(QStringLiteral("rdFromAutoBackup"));
    m_specifyFile = new QRadioButton(QStringLiteral("バックアップファイルを自分で指定する"), this);
    m_specifyFile->setObjectName(QStringLiteral("rdSpecifyFile"));
    auto* ways = new QButtonGroup(this);
    ways->addButton(m_fromAutoBackup);
    ways->addButton(m_specifyFile);

    m_bookName = new QComboBox(this);
    m_bookName->setObjectName(QStringLiteral("cmbBookName"));
    m_bookName->setMinimumWidth(280);
    m_backupDate = new QComboBox(this);
    m_backupDate->setObjectName(QStringLiteral("cmbBackupDate"));
    m_backupDate->setMinimumWidth(280);
    auto* bookNameLabel = new QLabel(QStringLiteral("家計簿名"), this);
    bookNameLabel->setBuddy(m_bookName);
    auto* backupDateLabel = new QLabel(QStringLiteral("バックアップファイル"), this);
    backupDateLabel->setBuddy(m_backupDate);

    m_selectFile = new QPushButton(QStringLiteral("バックアップファイルを選ぶ"), this);
    m_selectFile->setObjectName(QStringLiteral("atbSelectBackupFile"));
    m_selectFile->setAutoDefault(false);
    m_fileName = new QLineEdit(this);
    m_fileName->setObjectName(QStringLiteral("edFileName"));
    m_fileName->setReadOnly(true);
    auto* fileNameLabel = new QLabel(QStringLiteral("ファイル名："), this);
    fileNameLabel->setBuddy(m_fileName);

    auto* choose = new QGridLayout;
    choose->setColumnMinimumWidth(0, 20);
    choose->addWidget(m_fromAutoBackup, 0, 0, 1, 3);
    choose->addWidget(bookNameLabel, 1, 1);
    choose->addWidget(m_bookName, 1, 2);
    choose->addWidget(backupDateLabel, 2, 1);
    choose->addWidget(m_backupDate, 2, 2);
    choose->addWidget(m_specifyFile, 3, 0, 1, 3);
    choose->addWidget(m_selectFile, 4, 1, 1, 2, Qt::AlignLeft);
    choose->addWidget(fileNameLabel, 5, 1);
    choose->addWidget(m_fileName, 5, 2);
    choose->setColumnStretch(2, 1);

    // ---- the selected archive's header ----
    auto valueLabel = [this](const char* name) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        label->setTextFormat(Qt::PlainText);
        return label;
    };
    m_headerName = valueLabel("lblBookName");
    m_headerCreated = valueLabel("lblCreated");
    m_headerPeriod = valueLabel("lblPeriod");
    m_headerVersion = valueLabel("lblVersion");
    auto* headerBox = new QGroupBox(this);
    auto* header = new QFormLayout(headerBox);
    header->addRow(QStringLiteral("家計簿名："), m_headerName);
    header->addRow(QStringLiteral("作成日："), m_headerCreated);
    header->addRow(QStringLiteral("記入期間："), m_headerPeriod);
    header->addRow(QStringLiteral("作成バージョン："), m_headerVersion);

    // ---- buttons ----
    m_yes = new QPushButton(QStringLiteral("このデータを復活させる"), this);
    m_yes->setObjectName(QStringLiteral("btnYes"));
    m_yes->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setDefault(true);
    auto* helpButton = new QPushButton(QStringLiteral("ヘルプ"), this);
    helpButton->setObjectName(QStringLiteral("btnHelp"));
    helpButton->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_yes);
    buttons->addWidget(cancel);
    buttons->addWidget(helpButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choose);
    layout->addWidget(headerBox);
    layout->addLayout(buttons);

    // Only the button that turns on acts, so one switch of the group runs one handler, not two.
    connect(m_fromAutoBackup, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            UseAutoBackup();
    });
    connect(m_specifyFile, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            UseSpecifiedFile();
    });
    connect(m_bookName, &QComboBox::currentIndexChanged, this, &TfrmBackup::BookNameChanged);
    connect(m_backupDate, &QComboBox::currentIndexChanged, this, &TfrmBackup::BackupDateChanged);

    // The automatic backup folder is listed only here; nothing later in the dialog rescans it.
    m_state->Listing = BackupListing::Scan(*m_files, fs::path(m_books.AutoBackupPath()), Now());
    {
        const QSignalBlocker quiet(m_bookName);
        for (const std::string& name : m_state->Listing.BookNames())
            m_bookName->addItem(Q(name));
        // Selects the first book, or none when nothing was found, with signals blocked so
        // BookNameChanged runs exactly once below.
        m_bookName->setCurrentIndex(m_bookName->count() > 0 ? 0 : -1);
    }
    {
        // An empty list is told by showEvent, once the window is up.
        const QSignalBlocker quiet(m_fromAutoBackup);
        m_fromAutoBackup->setChecked(true);
    }
    // Filling the date list first lets UseAutoBackup show the newest archive's header; with no
    // books, BookNameChanged(-1) leaves Auto empty and the labels blank.
    BookNameChanged(m_bookName->currentIndex());
    UseAutoBackup();

    connect(m_selectFile, &QPushButton::clicked, this, &TfrmBackup::SelectFile);
    connect(m_yes, &QPushButton::clicked, this, &TfrmBackup::Restore);
    connect(cancel, &QPushButton::clicked, this, &TfrmBackup::reject);
    auto openHelp = [this] {
        if (m_help)
            m_help->Open(kHelpContext);
    };
    connect(helpButton, &QPushButton::clicked, this, openHelp);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this, openHelp);
}

// Does its work on the first show only. When the automatic list is empty it tells the user and
// checks the file button, whose toggled signal then runs UseSpecifiedFile.
void TfrmBackup::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    if (FromAutoBackup() && m_state->Listing.Empty()) {
        Tell("自動バックアップファイルが作成されていません。");
        m_specifyFile->setChecked(true);
    }
}

bool TfrmBackup::FromAutoBackup() const
{
    return m_fromAutoBackup->isChecked();
}

// The selection of the way whose radio button is checked, read by ShowChoice and Restore.
TfrmBackup::Choice& TfrmBackup::Current()
{
    return FromAutoBackup() ? m_state->Auto : m_state->File;
}

void TfrmBackup::UseAutoBackup()
{
    // Before the window is up the empty list is told by showEvent.
    if (m_state->Listing.Empty() && m_shownOnce) {
        Tell("自動バックアップファイルが作成されていません。");
        // Checking the file button fires its toggled signal, which runs UseSpecifiedFile and sets
        // the controls for choosing a file.
        m_specifyFile->setChecked(true);
        return;
    }
    // In automatic mode only the book and date boxes are usable; UseSpecifiedFile sets the
    // reverse.
    m_bookName->setEnabled(true);
    m_backupDate->setEnabled(true);
    m_selectFile->setEnabled(false);
    m_fileName->setEnabled(false);
    ShowChoice();
}

void TfrmBackup::UseSpecifiedFile()
{
    m_bookName->setEnabled(false);
    m_backupDate->setEnabled(false);
    m_selectFile->setEnabled(true);
    m_fileName->setEnabled(true);
    ShowChoice();
}

void TfrmBackup::BookNameChanged(int index)
{
    // The old selection is dropped first, so a book with no archives leaves nothing shown or
    // restorable.
    m_state->Auto = {};
    int newest = -1;
    {
        const QSignalBlocker quiet(m_backupDate);
        m_backupDate->clear();
        if (index >= 0) {
            for (const std::string& file : m_state->Listing.FilesOf(S(m_bookName->itemText(index))))
                m_backupDate->addItem(Q(file));
        }
        // The newest archive is the one most likely wanted.
        newest = m_backupDate->count() - 1;
        m_backupDate->setCurrentIndex(newest);
    }
    // Setting the index under the blocker sent no signal, so BackupDateChanged is called by hand.
    // Example: three archives give newest = 2, the last one listed; none gives -1 and ShowChoice
    // blanks the labels and disables restore.
    if (newest >= 0)
        BackupDateChanged(newest);
    else
        ShowChoice();
}

void TfrmBackup::BackupDateChanged(int index)
{
    // -1 means no archive is selected, so there is no file to read and Auto stays as it is.
    if (index < 0)
        return;
    // The box lists file names only, so the full path is joined onto the automatic backup folder
    // each time.
    const fs::path path = fs::path(m_books.AutoBackupPath()) / fs::path(S(m_backupDate->itemText(index)));
    m_state->Auto = Choose(path.string());
    ShowChoice();
}

void TfrmBackup::SelectFile()
{
    // Without Prompts no chooser can be shown, so the button does nothing.
    Prompts* prompts = m_prompts;
    if (!prompts)
        return;
    if (m_help)
        m_help->Open(kChooserHelpContext);
    // Archives made here end in ".ozk"; the upper-case pattern is what older
    // copies carry, and both must show on a case-sensitive file system.
    const std::optional<std::string> chosen =
        prompts->OpenFileName("バックアップファイルを選ぶ", m_desktopFolder,
                              {{"Orza家計簿バックアップファイル(*.OZK)", "*.OZK;*.ozk"}});
    // Cancelling, or an empty answer, keeps the earlier file, its name and its header.
    if (!chosen || chosen->empty())
        return;
    m_fileName->setText(Q(*chosen));
    m_state->File = Choose(*chosen);
    ShowChoice();
}

// Chosen is set even when the header names no book: the labels then stay blank and whether
// restoring is offered is left to IsRestorableHeader.
TfrmBackup::Choice TfrmBackup::Choose(const std::string& path)
{
    Choice choice;
    choice.Path = path;
    choice.Header = ReadArchiveHeader(fs::path(path), Now());
    choice.Chosen = true;
    if (choice.Header.BookName.empty())
        Tell(kDamagedArchiveMessage);
    return choice;
}

void TfrmBackup::ShowChoice()
{
    const Choice& choice = Current();
    // Labels show only a header that names a book; the restore button is judged on its own by
    // IsRestorableHeader.
    const bool shown = choice.Chosen && !choice.Header.BookName.empty();
    m_headerName->setText(shown ? Q(choice.Header.BookName) : QString());
    m_headerCreated->setText(shown ? Q(ArchiveCreatedText(choice.Header.CreatedAt)) : QString());
    m_headerPeriod->setText(
        shown ? Q(ArchivePeriodText(choice.Header.FirstMonth, choice.Header.LastMonth)) : QString());
    m_headerVersion->setText(shown ? Q(ArchiveVersionText(choice.Header.CreatorVersion)) : QString());
    m_yes->setEnabled(choice.Chosen && IsRestorableHeader(choice.Header));
}

void TfrmBackup::Restore()
{
    const Choice& choice = Current();
    // Repeats the test ShowChoice made, so Restore does nothing for a selection that ShowChoice
    // would not offer.
    if (!choice.Chosen || !IsRestorableHeader(choice.Header))
        return;
    // A file that cannot be opened reads as an empty archive, which the
    // restore refuses with the damaged-archive message.
    std::ifstream in(fs::path(choice.Path), std::ios::binary);
    m_restoreResult = RestoreArchive(m_books, in, false, {m_files, m_prompts, m_clock, m_trash});
    // The dialog is accepted whatever RestoreArchive answered; the caller reads that answer
    // through RestoreResult.
    accept();
}

void TfrmBackup::Tell(const std::string& text)
{
    // Without Prompts the message is dropped and the caller goes on.
    if (m_prompts)
        m_prompts->MessageDialog(text, MsgType::Error, Btn::OK, 0, 0);
}

double TfrmBackup::Now() const
{
    // Without a clock the time is 0.0, and that is what the listing and the header reader receive.
    return m_clock ? m_clock->Now() : 0.0;
}

} // namespace orza
