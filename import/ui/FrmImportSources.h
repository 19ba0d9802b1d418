#pragma once
// Where an import starts: the source chooser "取引き履歴のインポート", the
// card-reader settings "外部ソフトウエアの設定" and the phone import window
// with its account chooser.

#ifndef Q_MOC_RUN
#include "books/OrzaBooks.h"
#include "import/CardReader.h"
#endif

#include <QDialog>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace orza {

class FileOps;
class Help;
class Http;
class ProcessRunner;
class Prompts;
class TORZA_Book;

// The source chooser's choices.
enum class ImportSource : int {
    File = 0,
    Edy = 6,
    SfCard = 7,
    EdySettings = 8,
    SfCardSettings = 9,
    FeliCa2Money = 12,
};
// The chooser's result when reader settings were asked for.
inline constexpr int kShowChooserAgain = 4;

// What the import windows reach outside the book.
struct ImportServices {
    Prompts* prompts = nullptr;          // required
    Help* help = nullptr;                // may be null
    Http* http = nullptr;                // null: the phone import is disabled
    ProcessRunner* runner = nullptr;     // null: the card readers are disabled
    CardReaderSettings* readers = nullptr; // null: settings live for one run only
    std::filesystem::path workFolder;    // the phone import's downloads
    std::filesystem::path tempFolder;    // where FeliCa2Money leaves its file
    int readerTimeoutMs = 60000;
};

class TFrmImportOB final : public QDialog {
public:
    TFrmImportOB(QWidget* parent, TORZA_Book& book, const ImportServices& services);

    ImportSource Choice() const { return m_choice; }
    // Set only by the phone import.
    const std::string& FileName() const { return m_fileName; }

    void Choose(ImportSource choice);
    void OpenPhoneImport();

private:
    TORZA_Book& m_book;
    ImportServices m_services;
    ImportSource m_choice = ImportSource::File;
    std::string m_fileName;
};

// The reader settings of one card kind; true when confirmed with OK.
class TFrmExternamApp final : public QDialog {
public:
    TFrmExternamApp(QWidget* parent, CardKind kind, const ReaderSettings& settings, Prompts& prompts);
    ReaderSettings Settings() const;
    QLineEdit* ProgramBox() const { return m_program; }
    void Browse();

private:
    CardKind m_kind;
    Prompts& m_prompts;
    QLineEdit* m_program = nullptr;
    QLineEdit* m_dataOption = nullptr;
    QLineEdit* m_idOption = nullptr;
};

bool EditReaderSettings(QWidget* parent, CardKind kind, const ImportServices& services);
ReaderSettings ReaderSettingsOf(const CardReaderSettings& stored, CardKind kind);
void StoreReaderSettings(CardReaderSettings& stored, CardKind kind, const ReaderSettings& settings);

// "iPhoneその他スマートフォンからのインポート".
class TfrmImport_iPhone final : public QDialog {
public:
    TfrmImport_iPhone(QWidget* parent, const std::string& cashFlowAddress,
                      const std::string& comptaAddress, const ImportServices& services);

    // The downloaded statement; empty when closed without one.
    const std::string& FileName() const { return m_fileName; }
    std::string CashFlowAddress() const;
    std::string ComptaAddress() const;
    QLineEdit* CashFlowBox() const { return m_cashFlow; }
    QLineEdit* ComptaBox() const { return m_compta; }

    void ImportCashFlow();
    void ImportCompta();
    // Picks among several iCompta accounts; tests replace it.
    std::function<std::optional<std::string>(const std::vector<std::string>&)> chooseAccount;

private:
    bool WriteWorkFile(const std::string& name, const std::string& bytes, std::string& path);

    ImportServices m_services;
    QLineEdit* m_cashFlow = nullptr;
    QLineEdit* m_compta = nullptr;
    std::string m_fileName;
};

// "インポート元口座の選択".
class TfrmSelectAccount final : public QDialog {
public:
    TfrmSelectAccount(QWidget* parent, const std::vector<std::string>& accounts);
    std::string Chosen() const;

private:
    QListWidget* m_list = nullptr;
};

} // namespace orza
