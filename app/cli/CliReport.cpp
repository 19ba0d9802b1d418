// report: the figures of a report per shown row and column; search: the hits
// of a search with their per-currency totals.

#include "app/cli/CliReport.h"

#include "app/cli/CliOutput.h"
#include "core/CreditKind.h"
#include "core/OrzaClassification.h"
#include "core/OrzaCreditCard.h"
#include "core/OrzaCurrency.h"
#include "reports/Report.h"
#include "reports/ReportTable.h"
#include "reports/Search.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>

namespace orza::cli {

namespace {

// "--name value" options after the book; false after a message on an
// unknown option or a missing value.
bool ReadOptions(const Args& args, std::size_t first, std::map<std::string, std::string>& options,
                 const std::vector<std::string>& known)
{
    // Options are read in name/value pairs starting at index first. A repeated name overwrites the
    // earlier value, so "--mode daily --mode weekly" ends as weekly. The name is checked against
    // known before the presence of its value is checked.
    for (std::size_t i = first; i < args.size(); i += 2) {
        const std::string name(args[i]);
        if (std::find(known.begin(), known.end(), name) == known.end()) {
            Complain("unknown option: " + name);
            return false;
        }
        if (i + 1 >= args.size()) {
            Complain(name + " needs a value");
            return false;
        }
        options[name] = std::string(args[i + 1]);
    }
    return true;
}

// Classification rows print their path, or the key's digits when no node is attached. Category
// rows print "category:" plus the name, or the negated key. Every other kind gives an empty name,
// and RunReport skips such rows.
std::string RowName(const ReportRow& row)
{
    switch (row.kind) {
    case ReportRowKind::Classification:
        return row.classification ? row.classification->Path() : std::to_string(row.key);
    case ReportRowKind::Category:
        return "category:" + (row.categoryObject ? row.categoryObject->CatName() : std::to_string(-row.key));
    case ReportRowKind::Unclassified:
        return "unclassified";
    default:
        return {};
    }
}

// Income and expense of a row's actual figures (with descendants), as
// stored: not turned for expense rows.
std::pair<Amount, Amount> IncomeExpense(const ReportRow& row, const TORZA_Report& report, int code)
{
    // The unclassified figures have no descendants, so only Actual is used.
    if (row.kind == ReportRowKind::Unclassified)
        return {report.Unclassified.Actual.Income(code), report.Unclassified.Actual.Expense(code)};
    const TORZA_ReportForAClassification* figures = report.Find(row.key);
    // A row with no figures in this column's report counts as zero income and zero expense.
    if (!figures)
        return {0, 0};
    // Own and descendant sums are added with saturation, so a total clamps instead of wrapping.
    return {SaturatingAdd(figures->Actual.Income(code), figures->Descendants.Income(code)),
            SaturatingAdd(figures->Actual.Expense(code), figures->Descendants.Expense(code))};
}

// Prints one hit with the same thirteen fields, in the same order, as the entries command.
void PrintEntry(TORZA_Book& book, const TORZA_Item& item)
{
    std::string classificationPath;
    if (const TORZA_Classification* node = book.Classifications().FindById(item.ClassificationId()))
        classificationPath = node->Path();
    std::string labels;
    for (const TORZA_Label* label : item.Labels().Items()) {
        if (!labels.empty())
            labels += ',';
        labels += std::to_string(label->LabelId());
    }
    const TORZA_Currency* currency = item.Currency();
    const Amount running = item.RunningBalance().Net(currency ? currency->NumericCode() : -1);
    PrintRecord({
        FormatDate(item.Date()),
        EscapeField(item.Shop()),
        EscapeField(item.Content()),
        FormatAmountText(item.IncomeAmount()),
        FormatAmountText(item.ExpenseAmount()),
        std::to_string(item.ClassificationId()),
        EscapeField(classificationPath),
        item.Account() ? std::to_string(item.Account()->AccountId()) : "",
        item.Card() ? std::to_string(item.Card()->CardId()) : "",
        std::to_string(ToInt(item.CreditRole())),
        std::to_string(item.GroupId()),
        labels,
        FormatAmountText(running),
    });
}

} // namespace

int RunReport(CliSession& session, const Args& args)
{
    constexpr const char* kUsage =
        "usage: report BOOK --mode daily|weekly|monthly|yearly --from yyyy/mm/dd --columns N "
        "[--currency CODE] [--level N]";
    std::map<std::string, std::string> options;
    // args[0] is the book folder, and options start after it. No arguments at all, or a bad
    // option, prints the usage.
    if (args.empty() || !ReadOptions(args, 1, options, {"--mode", "--from", "--columns", "--currency", "--level"})) {
        Complain(kUsage);
        return kExitFailure;
    }
    static const std::map<std::string, RepMode> kModes{
        {"daily", RepMode::Daily}, {"weekly", RepMode::Weekly}, {"monthly", RepMode::Monthly}, {"yearly", RepMode::Yearly}};
    // A missing --mode is looked up as an empty key that kModes does not hold, so it is refused
    // below.
    const auto mode = kModes.find(options["--mode"]);
    const std::optional<double> from = ParseDate(options["--from"]);
    const std::optional<int> columns = ParseInt(options["--columns"]);
    // The level defaults to 0 when the option is not given. A given level that is not a number, or
    // is negative, is refused.
    std::optional<int> level = 0;
    if (options.count("--level"))
        level = ParseInt(options["--level"]);
    // The column count must lie from 1 through kMaxReportColumns. The book is opened only after
    // every option has passed.
    if (mode == kModes.end() || !from || !columns || *columns < 1 || *columns > kMaxReportColumns || !level ||
        *level < 0) {
        Complain(kUsage);
        return kExitFailure;
    }
    if (!session.OpenBook(args[0], false))
        return kExitFailure;
    TORZA_Book& book = session.Book();

    // The set takes its currencies from the book. AutoToDt lets the set derive its end from FromDt
    // and the column count.
    TORZA_ReportSet set(&book.Currencies());
    set.Param.Mode = mode->second;
    set.Param.FromDt = *from;
    set.Param.Drtn = *columns;
    set.Param.AutoToDt = true;
    set.Param.ClsShowLevel = *level;
    // Without --currency, CurrID keeps the set's own default. An unknown code fails before any
    // report is built.
    if (options.count("--currency")) {
        const TORZA_Currency* currency = book.Currencies().FindByCode(options["--currency"]);
        if (!currency) {
            Complain("unknown currency: " + options["--currency"]);
            return kExitFailure;
        }
        set.Param.CurrID = currency->NumericCode();
    }
    BuildReportSet(book, set);
    const ReportTable table(book, set);
    // All figures are read in the table's currency, or with -1 when the table has none.
    const int code = table.Currency() ? table.Currency()->NumericCode() : -1;

    // The loop runs Count()+1 times. Example: with 3 columns it reads columns 0, 1 and 2, then -1
    // for the combined total, whose records carry "total" in place of a start date.
    for (int i = 0; i <= set.Count(); ++i) {
        // The combined total (-1) comes last.
        const int column = i < set.Count() ? i : -1;
        const TORZA_Report& report = table.ReportOf(column);
        const std::string start = column >= 0 ? FormatDate(report.From) : "total";
        for (const ReportRow& row : table.Rows()) {
            const std::string name = RowName(row);
            if (name.empty())
                continue;
            const auto [income, expense] = IncomeExpense(row, report, code);
            // Each record holds the row name, the column start, the stored income and expense, and
            // the budget the table computes for that cell.
            PrintRecord({EscapeField(name), start, FormatAmountText(income), FormatAmountText(expense),
                         FormatAmountText(table.Figure(row, column).budget)});
        }
    }
    // The closing record holds the set's first date (empty when there are no columns), the entry
    // totals, and the net budget total.
    const TORZA_Report& total = *set.Total;
    PrintRecord({"total", set.Count() > 0 ? FormatDate(set.First) : "", FormatAmountText(total.EntryTotal.Income(code)),
                 FormatAmountText(total.EntryTotal.Expense(code)),
                 FormatAmountText(total.BudgetTotal.Net(code))});
    return kExitOk;
}

int RunSearch(CliSession& session, const Args& args)
{
    constexpr const char* kUsage =
        "usage: search BOOK [--text WORDS] [--account ID | --card ID] [--from yyyy/mm/dd] [--to yyyy/mm/dd] "
        "[--label ID] [--class ID]";
    std::map<std::string, std::string> options;
    // Naming both an account and a card is refused before the book is opened.
    if (args.empty() ||
        !ReadOptions(args, 1, options, {"--text", "--account", "--card", "--from", "--to", "--label", "--class"}) ||
        (options.count("--account") && options.count("--card"))) {
        Complain(kUsage);
        return kExitFailure;
    }
    if (!session.OpenBook(args[0], false))
        return kExitFailure;
    TORZA_Book& book = session.Book();

    SearchQuery query;
    query.keywords = options["--text"];
    // Without --from or --to, the search spans the whole book as QuickPick::All gives it.
    const auto whole = QuickPickPeriod(book, QuickPick::All, 0, 0, false);
    query.from = whole.first;
    query.to = whole.second;
    // Whether unanalysed entries are included follows the book's FRINCC option.
    query.includeNonAnalysed = book.Options().FRINCC;
    // The map yields options in name order, not command-line order. So when two options are bad,
    // the one whose name sorts first (e.g. --account before --class) is the one reported.
    for (const auto& [name, value] : options) {
        if (name == "--text")
            continue;
        if (name == "--from" || name == "--to") {
            const std::optional<double> day = ParseDate(value);
            if (!day) {
                Complain("not a date yyyy/mm/dd: " + value);
                return kExitFailure;
            }
            (name == "--from" ? query.from : query.to) = *day;
            continue;
        }
        const std::optional<int> id = ParseInt(value);
        if (!id) {
            Complain(name + " needs a number: " + value);
            return kExitFailure;
        }
        if (name == "--account") {
            query.account = book.FindAccount(*id);
            if (!query.account) {
                Complain("no account " + value);
                return kExitFailure;
            }
        } else if (name == "--card") {
            query.card = book.FindCard(*id);
            if (!query.card) {
                Complain("no card " + value);
                return kExitFailure;
            }
        } else if (name == "--label") {
            // options keeps one value per name, so at most one label id and one class id reach the
            // query.
            query.labelIds.push_back(*id);
        } else if (name == "--class") {
            query.classificationIds.push_back(*id);
        }
    }

    TRetrieveResult result(book);
    // The unqualified name would find this file's own RunSearch, hence the namespace.
    orza::RunSearch(book, query, result);
    for (const TORZA_Item* item : result.Items())
        PrintEntry(book, *item);
    // One total line is printed per distinct currency code among the accounts' currencies, sorted
    // by code. emplace keeps the first currency met for each code, and accounts with no currency
    // add nothing.
    std::map<std::string, const TORZA_Currency*> codes;
    for (int a = 0; a < book.Accounts().Count(); ++a)
        if (const TORZA_Currency* currency = book.Accounts()[a].AccountCurrency())
            codes.emplace(currency->Code(), currency);
    for (const auto& [code, currency] : codes)
        PrintRecord({"total", code, FormatAmountText(result.Total().IncomeOf(*currency)),
                     FormatAmountText(result.Total().ExpenseOf(*currency))});
    return kExitOk;
}

} // namespace orza::cli
