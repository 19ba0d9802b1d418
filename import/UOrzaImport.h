#pragma once
// One import run: the statement's records, format detection, the general
// table that table-like layouts go through, and the post-processing that maps
// accounts, spots records already in the book and guesses classifications.
//
// Records are entries made with the book's currency table plus four fields
// that never reach a month file. The document owns every record until
// ApplyImport hands the selected ones to the book; whatever is left is freed
// with the document.

#include "core/Amount.h"
#include "core/OrzaItem.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orza {

class TORZA_Book;
class TORZA_Classification;

// The detected layout of a statement file; the numbers are the format codes
// the layouts have always had.
enum class StatementFormat : int {
    Ofx = 0,
    Agurippa = 1,
    JnbCsv = 2,
    EbkCsv = 3,
    HouseholdCsv = 4,
    CitiCsv = 5,
    SaisonCsv = 6,
    CodedHouseholdCsv = 7,
    AggregationCsv = 8,
    SbiCsv = 9,
    TransferAppCsv = 10,
    UfjCsv = 11,
    OwnCsv = 12,
    Unknown = 13,
};

// Short stable names ("ofx", "jnb", ...), used by orza-cli.
std::string_view FormatName(StatementFormat format);
// nullopt for an unknown name.
bool FormatFromName(std::string_view name, StatementFormat& format);

struct ImportRecord {
    std::unique_ptr<TORZA_Item> item;
    // The source's own name for the account (shown in 備考, key of the
    // import account map).
    std::string sourceKey;
    // The source account's balance after the record; 0 when unknown.
    Amount sourceBalance = 0;
    // The statement named the classification itself.
    bool classificationFixed = false;
    // The classification came from a partial description match.
    bool guessedClassification = false;
};

// The general table: parallel columns, one row per transaction, in the text
// form the statements use. Table-like layouts fill it and ConvertTable turns
// it into records.
struct TORZA_General_Import {
    std::vector<std::string> Dates; // "y/m/d"
    std::vector<std::string> Incomes;
    std::vector<std::string> Descriptions;
    std::vector<std::string> TransferFlags; // "TRUE" or empty
    std::vector<std::string> ClassificationPaths;
    std::vector<std::string> CardNames;
    std::vector<std::string> Expenses;
    std::vector<std::string> Shops;
    std::vector<std::string> AccountNames;
    // (card name, settlement account name); not row-parallel.
    std::vector<std::pair<std::string, std::string>> CardAccountPairs;
    // The statement line each row came from (1-based), for messages.
    std::vector<int> SourceLines;

    int Count() const { return static_cast<int>(Dates.size()); }
    void AddRow(std::string date, std::string shop, std::string description, std::string income,
                std::string expense, std::string path, std::string account, std::string card,
                int sourceLine);
    // Marks the last row as one side of a transfer and adds the other side
    // into accountName.
    void AddTransferCounterpart(const std::string& accountName);
    // A row of zero amounts on the last row's date; needs a row.
    void AddBlankRow();
};

class TORZA_ImportDoc {
public:
    explicit TORZA_ImportDoc(TORZA_Book& book);
    ~TORZA_ImportDoc();
    TORZA_ImportDoc(const TORZA_ImportDoc&) = delete;
    TORZA_ImportDoc& operator=(const TORZA_ImportDoc&) = delete;

    TORZA_Book& Book() const { return m_book; }
    std::vector<ImportRecord>& Records() { return m_records; }
    const std::vector<ImportRecord>& Records() const { return m_records; }
    // The user declined to create accounts or cards, or cards had to be made.
    bool Interrupted() const { return m_interrupted; }
    StatementFormat Format() const { return m_format; }
    // Why the load failed beyond "not a known format" ("UTF-8 Unknown code.").
    const std::string& ErrorText() const { return m_errorText; }
    // Lines that were dropped, each with its line number, for the user.
    const std::vector<std::string>& Notes() const { return m_notes; }

    // Reads the file through the book's file services and imports it.
    bool LoadFile(const std::filesystem::path& path);
    // Detection, the layout's parser, then PostProcess (also after a failed
    // parse). forced: skip detection and read the bytes as that layout.
    bool LoadBytes(std::string_view fileName, std::string_view bytes,
                   StatementFormat forced = StatementFormat::Unknown);

    // Card-reader output (CP932 lines), each followed by PostProcess.
    bool LoadSuicaHistory(const std::vector<std::string>& lines);
    bool LoadEdyHistory(const std::vector<std::string>& lines);

    bool ConvertTable(TORZA_General_Import& table);
    void PostProcess();
    void AssignMappedAccount(ImportRecord& record);
    void AutoClassify();
    void UncheckAll();
    // The classification pass before the review: stop strings, the
    // description map, then keyword suggestion.
    void PreClassify();
    // Income-only card records start unticked while ignoreCardIncome is set.
    void ApplyCardIncomeRule(bool ignoreCardIncome);
    void SwapShopAndContent();

    // The message for a failed load of a file.
    std::string FailureMessage(const std::string& path) const;

    // ---- used by the parsers ----
    ImportRecord& NewRecord();
    void AddNote(std::string text) { m_notes.push_back(std::move(text)); }
    void SetError(std::string text) { m_errorText = std::move(text); }
    void SetInterrupted() { m_interrupted = true; }
    double Today() const;

private:
    bool Parse(StatementFormat format, std::vector<std::string>& lines);

    TORZA_Book& m_book;
    std::vector<ImportRecord> m_records;
    bool m_interrupted = false;
    StatementFormat m_format = StatementFormat::Unknown;
    std::string m_errorText;
    std::vector<std::string> m_notes;
};

// The layout of a statement; for the own CSV layout the lines before its
// header are removed from lines.
StatementFormat DetectFormat(std::string_view fileName, std::vector<std::string>& lines);

struct GuessResult {
    TORZA_Classification* classification = nullptr;
    bool guessed = false; // found by containment, not by an exact key
};
// The classification the description map gives a text: the whole text, else
// its longest prefix (over 4 CP932 bytes) that is a key, else the last key in
// key order that contains that prefix (guessed).
GuessResult GuessClassification(TORZA_Book& book, std::string_view text);

// The description as the review shows it and ApplyImport stores it.
std::string ImportContent(const TORZA_Item& item, bool removeHeadNumbers, bool addCheckNumber,
                          bool showType, bool forDisplay);

// Adds the selected records to the book in order as one undo step; the rest
// stay in the list. Returns the number added.
int ApplyImport(TORZA_Book& book, std::vector<ImportRecord>& records, bool showType,
                bool removeHeadNumbers, bool addCheckNumber);

} // namespace orza
