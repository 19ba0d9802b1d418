// import: reads a statement into a book the way the import window does,
// without the review.

#include "app/cli/CliImport.h"

#include "app/cli/CliOutput.h"

#include "import/UOrzaImport.h"

#include <filesystem>

namespace orza::cli {

namespace {

// Printed when the positional count is wrong or both --account and --card are given.
constexpr const char* kImportUsage =
    "usage: import BOOK FILE [--format NAME|auto] [--account ID | --card ID] [--dry-run]";

std::string OneLine(std::string text)
{
    // CR and LF each become a space, so "\r\n" becomes two spaces and a message stays one line on
    // stderr.
    for (char& c : text) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return text;
}

} // namespace

int RunImport(CliSession& session, const Args& args)
{
    Args positional;
    // Both "auto" and an omitted --format leave the format Unknown when it is handed to LoadBytes;
    // a named format is set by FormatFromName.
    StatementFormat format = StatementFormat::Unknown;
    std::optional<int> accountId;
    std::optional<int> cardId;
    bool dryRun = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--dry-run") {
            dryRun = true;
        } else if (args[i] == "--format") {
            if (i + 1 >= args.size()) {
                Complain("--format needs a name or auto");
                return kExitFailure;
            }
            const std::string_view name = args[++i];
            if (name != "auto" && !FormatFromName(name, format)) {
                Complain("unknown format: " + std::string(name));
                return kExitFailure;
            }
        } else if (args[i] == "--account" || args[i] == "--card") {
            // The value must parse as an int; if the same option is repeated, the last value wins.
            const std::optional<int> id = i + 1 < args.size() ? ParseInt(args[i + 1]) : std::nullopt;
            if (!id) {
                Complain(std::string(args[i]) + " needs an ID");
                return kExitFailure;
            }
            (args[i] == "--account" ? accountId : cardId) = id;
            ++i;
        } else if (args[i].starts_with("--")) {
            Complain("unknown option: " + std::string(args[i]));
            return kExitFailure;
        } else {
            positional.push_back(args[i]);
        }
    }
    // Exactly BOOK and FILE are needed, and --account and --card exclude each other.
    if (positional.size() != 2 || (accountId && cardId)) {
        Complain(kImportUsage);
        return kExitFailure;
    }
    if (!session.OpenBook(positional[0], false))
        return kExitFailure;
    TORZA_Book& book = session.Book();
    book.SetTrackChanges(true);

    TORZA_Account* account = nullptr;
    TORZA_CreditCard* card = nullptr;
    // Each ID given is looked up in the book before the file is read, so a bad ID fails early.
    if (accountId && !(account = book.Accounts().FindById(*accountId))) {
        Complain("no account with ID " + std::to_string(*accountId));
        return kExitFailure;
    }
    if (cardId && !(card = book.CreditCards().FindById(*cardId))) {
        Complain("no card with ID " + std::to_string(*cardId));
        return kExitFailure;
    }

    const std::filesystem::path file{std::string(positional[1])};
    std::string bytes;
    // The file path is used as typed, relative to the working folder.
    if (const FileResult read = session.Files().ReadFile(file, bytes); !read) {
        Complain("cannot read " + file.string() + ": " + read.error);
        return kExitFailure;
    }

    TORZA_ImportDoc doc(book);
    const bool loaded = doc.LoadBytes(file.filename().string(), bytes, format);
    // Loader notes go to stderr whether or not the load succeeds.
    for (const std::string& note : doc.Notes())
        Complain(note);
    if (!loaded) {
        // A load failure gives kExitRepaired with its message flattened to one line.
        Complain(OneLine(doc.FailureMessage(file.string())));
        return kExitRepaired;
    }
    doc.PreClassify();

    PrintRecord({"format", std::string(FormatName(doc.Format()))});
    int fresh = 0;
    int duplicates = 0;
    for (ImportRecord& record : doc.Records()) {
        TORZA_Item& item = *record.item;
        // Only items the statement left without an account or card are assigned one: the given
        // card, else the given account, else the book's first account.
        if (!item.Account() && !item.Card()) {
            if (card)
                item.SetCard(card);
            else
                item.SetAccount(account ? account : book.FirstAccount());
        }
        // Each record counts as new or as a duplicate according to ImportNew, and is printed with
        // that verdict.
        const bool isNew = item.ImportNew();
        (isNew ? fresh : duplicates) += 1;
        PrintRecord({FormatDate(item.Date()), EscapeField(item.Shop()), EscapeField(item.Content()),
                     FormatAmountText(item.IncomeAmount()), FormatAmountText(item.ExpenseAmount()),
                     std::to_string(item.ClassificationId()), isNew ? "new" : "duplicate"});
    }
    // Summary record: total records, new ones, duplicates.
    PrintRecord({"count", std::to_string(doc.Records().size()), std::to_string(fresh),
                 std::to_string(duplicates)});
    // A dry run, or a file with nothing new, leaves the book untouched and succeeds; the read-only
    // test comes after, so a read-only book can still be listed.
    if (dryRun || fresh == 0)
        return kExitOk;
    if (book.ReadOnly()) {
        Complain("the book is read-only and was not changed");
        return kExitRepaired;
    }

    ApplyImport(book, doc.Records(), false, false, true);
    // Save must answer Mr::Yes; anything else is a failure, and its error text is flattened to one
    // line.
    if (book.Save(false) != Mr::Yes) {
        Complain("the book could not be saved: " + OneLine(book.LastSaveError()));
        return kExitRepaired;
    }
    return kExitOk;
}

} // namespace orza::cli
