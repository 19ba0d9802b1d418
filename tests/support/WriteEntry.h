#pragma once
// Writes an entry the way the ledger does, through the book's edit (with its
// recalculation and learning), for tests that need real entries on screen.

#include "core/OrzaBook/OrzaBook.h"

#include <optional>
#include <string>

namespace orza::test {

// Amounts in whole currency units. The classification is set only when one
// is given (nullopt leaves the book's own choice).
inline TORZA_Item* WriteEntry(TORZA_Book& book, double date, const std::string& shop, const std::string& content,
                              Amount income, Amount expense, TORZA_Account* account, TORZA_CreditCard* card,
                              std::optional<int> classificationId)
{
    TORZA_ItemEditRec edit;
    edit.Date = date;
    edit.Shop = shop;
    edit.Content = content;
    edit.IncomeAmount = income * kAmountScale;
    edit.ExpenseAmount = expense * kAmountScale;
    edit.Account = account;
    edit.Card = card;
    edit.ClassificationId = classificationId.value_or(-1);
    return book.ApplyEdit(nullptr, nullptr, false, edit,
                          kEditDate | kEditShop | kEditContent | kEditAmounts | kEditPayment |
                              (classificationId ? kEditClassification : 0));
}

} // namespace orza::test
