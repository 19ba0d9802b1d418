#pragma once
// The book as a plain-text double-entry journal that the ledger and hledger
// command-line tools read unchanged.
//
// Every entry becomes one transaction dated on its day, described by its shop
// and description ("shop | description"). The entry's account
// (assets:<account>) or card (liabilities:<card>) is posted against its
// classification: income:<path> or expenses:<path> for classifications that
// count in the book's figures, equity:振替:<path> for those that do not
// (transfers between accounts), income:未分類 or expenses:未分類 when it has
// none. A receipt is one transaction with a posting per line. A card
// settlement moves its sum from the paying account to the card; revolving
// purchases and repayments go through liabilities:<card>:リボ, and a
// repayment's fee is posted to expenses:カード手数料:<card>. Amounts carry
// their currency code and are exact; labels are "label: name" tags.
//
// The postings follow the book's balance arithmetic, so each account's and
// each card's balance in the journal equals the book's closing balance of its
// key. A journal that starts after the book's first month opens with the
// balances carried into its first month (equity:開始残高).

#include "core/YearMonth.h"

#include <string>

namespace orza {

class TORZA_Book;

struct JournalRange {
    TYearMonth from; // unset: the book's first month
    TYearMonth to;   // unset: the book's last month
};

// The journal of the months in range that the book holds, UTF-8 with LF line
// ends. Loads every month of the range.
std::string JournalText(TORZA_Book& book, const JournalRange& range = {});

} // namespace orza
