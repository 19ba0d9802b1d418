// cards: each card of the book with what it owes at the end of the month of
// today.

#include "app/cli/CliOutput.h"
#include "app/cli/CliSession.h"

#include "core/OrzaAccount.h"
#include "core/OrzaBalances.h"
#include "core/OrzaCreditCard.h"
#include "core/UOrzaMonth.h"

namespace orza::cli {

int RunCards(CliSession& session, const Args& args)
{
    if (args.size() != 1) {
        Complain("usage: cards BOOK");
        return kExitFailure;
    }
    if (!session.OpenBook(args[0], false))
        return kExitFailure;
    TORZA_Book& book = session.Book();
    const TYearMonth ym = YearMonthOfDay(book.Today());
    // The payments due up to that month are written first, as the ledger
    // would when it shows the month.
    book.PrepareMonth(ym, false);
    TORZA_AssocArrayOrzaMoney initial(&book.Currencies());
    TORZA_AssocArrayOrzaMoney final(&book.Currencies());
    book.BalancesBetween(nullptr, initial, final, MonthDayCount(ym.year, ym.month, DaysInMonth(ym.year, ym.month)),
                         0);

    const TORZA_CreditCards& cards = book.CreditCards();
    for (int i = 0; i < cards.Count(); ++i) {
        const TORZA_CreditCard& card = cards[i];
        const TORZA_Account* account = card.SettlementAccount();
        const TORZA_Currency* currency = account ? account->AccountCurrency() : book.DefaultCurrency();
        auto netOf = [&](int key) -> Amount {
            const TORZA_IntlMoney* money = final.Find(key);
            return money && currency ? money->NetOf(*currency) : 0;
        };
        const Amount owed = netOf(CardKey(card.CardId()));
        const Amount revolving = netOf(RevolvingKey(card.CardId()));
        PrintRecord({
            std::to_string(card.CardId()),
            EscapeField(card.Name()),
            std::to_string(card.CloseDay()),
            std::to_string(card.TransactionDay()),
            account ? std::to_string(account->AccountId()) : "",
            FormatAmountText(SaturatingSub(revolving, owed)),
            FormatAmountText(SaturatingNeg(revolving)),
        });
    }
    return kExitOk;
}

} // namespace orza::cli
