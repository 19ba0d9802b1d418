/*
 * Runs the import command from choosing a source through review to adding entries.
 * RunImportCommand shows the source chooser until the user cancels or picks a source, then loads
 * that source into a TfrmImport review window. The source is a statement file, a card read through
 * the external runner, or the FeliCa2Money OFX file in the temp folder. It then pre-classifies the
 * records and fills the review grid. On acceptance it hands the review to ApplyReviewedImport,
 * which applies the ticked records under a busy cursor and then shows an information message. A
 * cancel or a failed load makes it return false.
 */
#include "import/ui/ImportCommand.h"

#include "core/OrzaBook/OrzaBook.h"
#include "import/ui/FrmImport.h"
#include "platform/FileOps.h"
#include "platform/Prompts.h"

#include <QApplication>
#include <QGuiApplication>

namespace orza {

namespace {

// The hourglass while a long step runs, restored on every path.
class BusyCursor {
public:
    // Pushes the wait cursor, and the destructor pops it, so any return or exception that leaves
    // the enclosing scope restores the cursor.
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    // Copying is deleted so that each push is matched by exactly one pop.
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace

int ApplyReviewedImport(TfrmImport& review, TORZA_Book& book, Prompts& prompts)
{
    TORZA_ImportDoc* doc = review.Doc();
    // A review with no document adds nothing and shows no message.
    if (!doc)
        return 0;
    const ReviewOptions options = review.Options();
    int added = 0;
    {
        // The inner braces end the wait cursor before the message box, so the hourglass is not
        // left over the dialog.
        BusyCursor busy;
        added = ApplyImport(book, doc->Records(), options.showType, options.removeHeadNumbers,
                            options.addCheckNumber);
    }
    // Shown after every apply, including one that added zero records.
    prompts.MessageDialog(
        "インポートを行いました。\rこの操作の取り消しやインポートしたアイテムの一括編集は\r検索画面から行うことができます。\r詳しくは検索画面の「高度な検索オプション」をご覧下さい",
        MsgType::Information, Btn::OK + Btn::Help, 0, 76);
    return added;
}

bool RunImportCommand(QWidget* parent, TORZA_Book& book, const ImportServices& services)
{
    Prompts& prompts = *services.prompts;
    ImportSource choice = ImportSource::File;
    std::string fileName;
    for (;;) {
        // A fresh chooser is built on each pass, so after a settings edit it reopens with the
        // current settings.
        TFrmImportOB chooser(parent, book, services);
        const int result = chooser.exec();
        if (result == QDialog::Rejected)
            return false;
        choice = chooser.Choice();
        fileName = chooser.FileName();
        // This result asks for the reader settings. EdySettings selects the Edy settings, and any
        // other choice selects the SfCard ones; the loop then shows the chooser again.
        if (result == kShowChooserAgain) {
            EditReaderSettings(parent, choice == ImportSource::EdySettings ? CardKind::Edy : CardKind::SfCard,
                               services);
            continue;
        }
        break;
    }

    TfrmImport review(parent, book, prompts);
    bool loaded = false;
    switch (choice) {
    case ImportSource::File: {
        // An empty name from the chooser means the user is asked for a file, and cancelling that
        // dialog ends the command.
        if (fileName.empty()) {
            const auto chosen = prompts.OpenFileName(
                "", "", {{"OFX, CSV, Text, あぐりっぱ", "*.ofx;*.csv;*.txt;*.agr"}, {"All Files Types", "*"}});
            if (!chosen)
                return false;
            fileName = *chosen;
        }
        BusyCursor busy;
        loaded = review.LoadStatementFile(fileName);
        break;
    }
    case ImportSource::Edy:
    case ImportSource::SfCard: {
        const CardKind kind = choice == ImportSource::Edy ? CardKind::Edy : CardKind::SfCard;
        // Card sources cannot be read without a runner.
        if (!services.runner)
            return false;
        // Without stored settings, this function-static object is used and shared by every later
        // call in the process.
        static CardReaderSettings runOnly;
        CardReaderSettings& stored = services.readers ? *services.readers : runOnly;
        // An empty program means the reader is not set up, so the settings dialog opens first; a
        // false result from it ends the command.
        if (ReaderSettingsOf(stored, kind).program.empty() && !EditReaderSettings(parent, kind, services))
            return false;
        std::vector<std::string> lines;
        LocalFileOps files;
        {
            // The wait cursor covers only the card read; a failed read ends the command before
            // anything is loaded.
            BusyCursor busy;
            if (!ReadCard(kind, ReaderSettingsOf(stored, kind), *services.runner, files, prompts, lines,
                          services.readerTimeoutMs))
                return false;
        }
        loaded = kind == CardKind::Edy ? review.LoadFromEdy(lines) : review.LoadFromSuica(lines);
        break;
    }
    case ImportSource::FeliCa2Money: {
        // Anything other than OK ends the command before the file is checked.
        const int answer = prompts.MessageDialog(
            "Felica2Moneyで一番最後に読み取った記録をインポートします。\rまだ読み取りを行っていない場合は、\rFelica2Moneyで読み込みを行ってから続行ボタンを押してください",
            MsgType::Confirmation, Btn::OKCancel, 1, 220);
        if (answer != Mr::OK)
            return false;
        // The data is expected under a fixed name in the temp folder.
        const std::filesystem::path file = services.tempFolder / "FeliCa2Money.ofx";
        LocalFileOps files;
        if (!files.FileExists(file)) {
            prompts.PlatformMessage(
                "Felica2Moneyのインポートデータが見つかりません。最初にFelica2Moneyでカードを読み取ってからインポートを実行してください",
                MsgType::Error, Btn::OK);
            return false;
        }
        BusyCursor busy;
        loaded = review.LoadStatementFile(file.string());
        break;
    }
    default:
        return false;
    }
    if (!loaded)
        return false;

    // Classification runs before FillGrid so the grid shows the classified records.
    review.PreClassify();
    review.FillGrid();
    if (review.exec() == QDialog::Accepted)
        return ApplyReviewedImport(review, book, prompts) > 0;
    // On a cancel the loaded records are unticked.
    if (review.Doc())
        review.Doc()->UncheckAll();
    return false;
}

} // namespace orza
