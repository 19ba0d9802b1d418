// The commands that write: resave and add.

#include "app/cli/CliOutput.h"
#include "app/cli/CliSession.h"

#include "core/OrzaBook/UndoScope.h"
#include "core/OrzaMoney.h"
#include "credit/PaymentMethods.h"

namespace orza::cli {

namespace {

// A read-only book or a failed save both return kExitRepaired (1), which the header documents as
// "a save failed" for commands other than check. Success requires Save to return Mr::Yes.
int SaveBook(TORZA_Book& book)
{
    if (book.ReadOnly()) {
        Complain("the book is read-only and was not saved");
        return kExitRepaired;
    }
    if (book.Save(false) != Mr::Yes) {
        Complain("the book could not be saved: " + book.LastSaveError());
        return kExitRepaired;
    }
    return kExitOk;
}

std::optional<Amount> AmountArgument(std::string_view text, const char* what)
{
    // Thousands separators are removed before parsing, and a failure names the argument that was
    // wrong.
    const std::optional<Amount> amount = ParseAmount(StripThousandsSeparators(text));
    if (!amount)
        Complain(std::string("not an amount (") + what + "): " + std::string(text));
    return amount;
}

} // namespace

int RunResave(CliSession& session, const Args& args)
{
    if (args.size() != 1) {
        Complain("usage: resave BOOK");
        return kExitFailure;
    }
    if (!session.OpenBook(args[0], false))
        return kExitFailure;
    TORZA_Book& book = session.Book();
    // Change tracking is switched on before any save request, so the requests are recorded.
    book.SetTrackChanges(true);
    for (TYearMonth ym : session.MonthList()) {
        // Only months that GetMonth returns are queued for writing.
        if (book.GetMonth(ym))
            book.RequestSave(ym);
    }
    // The settings are written whenever the book is changed.
    book.MarkChanged();
    return SaveBook(book);
}

int RunAdd(CliSession& session, const Args& args)
{
    Args positional;
    std::optional<int> accountId;
    std::optional<int> cardId;
    std::optional<int> classificationId;
    std::string_view method;
    int instalments = 0;
    // Options may appear anywhere. Every other argument is kept as a positional, in order.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--method") {
            // A trailing "--method" leaves the method empty, which matches none of the names and
            // is refused.
            method = i + 1 < args.size() ? args[i + 1] : std::string_view();
            ++i;
            if (method == "instalments") {
                const std::optional<int> count = i + 1 < args.size() ? ParseInt(args[i + 1]) : std::nullopt;
                // The instalment count must lie from 2 to 1000 and follows "instalments" as its
                // own argument.
                if (!count || *count < 2 || *count > 1000) {
                    Complain("--method instalments needs a count from 2 to 1000");
                    return kExitFailure;
                }
                instalments = *count;
                ++i;
            } else if (method != "lump" && method != "revolving") {
                Complain("--method needs lump, instalments N or revolving");
                return kExitFailure;
            }
            continue;
        }
        // The three numeric options share one path: option points at the optional to fill.
        std::optional<int>* option = args[i] == "--account" ? &accountId
                                     : args[i] == "--card"  ? &cardId
                                     : args[i] == "--class" ? &classificationId
                                                            : nullptr;
        if (!option) {
            positional.push_back(args[i]);
            continue;
        }
        // The assignment in the condition stores the parsed number. A missing or non-numeric value
        // is refused.
        if (i + 1 >= args.size() || !(*option = ParseInt(args[i + 1]))) {
            Complain(std::string(args[i]) + " needs a number");
            return kExitFailure;
        }
        ++i;
    }
    // The six positionals are book, date, shop, description, income and expense.
    if (positional.size() != 6) {
        Complain("usage: add BOOK yyyy/mm/dd SHOP DESCRIPTION INCOME EXPENSE [--account ID] "
                 "[--card ID [--method lump|instalments N|revolving]] [--class ID]");
        return kExitFailure;
    }
    if (!method.empty() && !cardId) {
        Complain("--method needs --card");
        return kExitFailure;
    }
    const std::optional<double> date = ParseDate(positional[1]);
    if (!date) {
        Complain("not a date yyyy/mm/dd: " + std::string(positional[1]));
        return kExitFailure;
    }
    // Both amounts are parsed before either is checked, so both bad amounts are reported at once.
    const std::optional<Amount> income = AmountArgument(positional[4], "income");
    const std::optional<Amount> expense = AmountArgument(positional[5], "expense");
    if (!income || !expense)
        return kExitFailure;

    // A folder that does not exist yet becomes a new book.
    if (!session.OpenBook(positional[0], true))
        return kExitFailure;
    TORZA_Book& book = session.Book();

    TORZA_ItemEditRec edit;
    edit.Date = *date;
    edit.Shop = std::string(positional[2]);
    edit.Content = std::string(positional[3]);
    edit.IncomeAmount = *income;
    edit.ExpenseAmount = *expense;
    if (accountId) {
        edit.Account = book.FindAccount(*accountId);
        if (!edit.Account) {
            Complain("the book has no account " + std::to_string(*accountId));
            return kExitFailure;
        }
    }
    if (cardId) {
        edit.Card = book.FindCard(*cardId);
        if (!edit.Card) {
            Complain("the book has no card " + std::to_string(*cardId));
            return kExitFailure;
        }
    }
    // Paid from somewhere: the first account unless a card or account was named.
    if (!edit.Account && !edit.Card)
        edit.Account = book.FirstAccount();
    if (classificationId) {
        // -1 is accepted without a lookup; any other id must name an existing classification.
        if (*classificationId != -1 && !book.Classifications().FindById(*classificationId)) {
            Complain("the book has no classification " + std::to_string(*classificationId));
            return kExitFailure;
        }
        edit.ClassificationId = *classificationId;
    }

    book.SetTrackChanges(true);
    // The undo scope spans the edit and the instalment change that may follow.
    UndoScope undo(book);
    std::uint16_t flags = kEditDate | kEditShop | kEditContent | kEditAmounts | kEditPayment |
                          kEditClassification;
    // The card's default method holds unless one is named.
    if (method == "lump" || method == "revolving") {
        edit.Revolving = method == "revolving";
        flags |= kEditRevolving;
    }
    // A null original item with a new TORZA_Item makes ApplyEdit add the entry rather than change
    // one.
    TORZA_Item* added = book.ApplyEdit(nullptr, nullptr, false, edit, flags,
                                       std::make_unique<TORZA_Item>(&book.Currencies()));
    if (!added) {
        Complain("the entry could not be added");
        return kExitRepaired;
    }
    if (instalments > 0) {
        // The principal is expense minus income, saturated. Example: an expense of 12000 with 3
        // instalments plans 12000 over three payments at the card's fee rate.
        const std::optional<InstalmentPlan> plan =
            InstalmentSchedule(SaturatingSub(added->ExpenseAmount(), added->IncomeAmount()), instalments,
                               edit.Card->InstallmentFeeRate());
        // If the plan cannot be made or applied, the command fails with kExitFailure and does not
        // save.
        if (!plan || !ChangePaymentMethod(book, *added, false, PaymentMethod::Instalments, &*plan, 0,
                                          edit.Card->InstallmentFeeRate())) {
            Complain("the instalment plan could not be made");
            return kExitFailure;
        }
    }
    return SaveBook(book);
}

} // namespace orza::cli
