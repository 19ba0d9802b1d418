/*
 * Builds a month's CSV text and saves it. The text has a title line with the book name and month,
 * then a balance table with one line per account and currency, then one line per entry of the
 * month. MonthCsvText assembles these sections in that order with blank lines between them.
 * SaveMonthCsv converts the whole text to Shift-JIS and hands it to the file layer in a single
 * write.
 */
#include "ledger/MonthCsv.h"

#include "base/DayCount.h"
#include "base/CsvText.h"
#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaMoney.h"
#include "core/text/Sjis.h"

#include <cstdio>

namespace orza {

namespace {

constexpr const char* kLineEnd = "\r\n";

std::string MonthTitle(TYearMonth ym)
{
    return std::to_string(ym.year) + "年" + std::to_string(ym.month) + "月";
}

std::string CodeOf(const TORZA_Currencies& currencies, int numericCode)
{
    // A numeric code the book does not know gives an empty currency field.
    if (const TORZA_Currency* currency = currencies.FindByNumeric(numericCode))
        return currency->Code();
    return "";
}

std::string AmountOrEmpty(Amount amount)
{
    // Zero prints as an empty field, so an entry shows only its nonzero income or expense.
    return amount == 0 ? std::string() : FormatAmount(amount);
}

void AppendBalances(std::string& out, const TORZA_Book& book, const TORZA_Month& month)
{
    const TORZA_Currencies& currencies = book.Currencies();
    const TORZA_Accounts& accounts = book.Accounts();
    for (int i = 0; i < accounts.Count(); ++i) {
        const TORZA_Account& account = accounts[i];
        // Accounts without a closing balance for the month are skipped; a missing opening balance
        // prints as 0.
        const TORZA_IntlMoney* closing = month.FinalBalances().Find(account.AccountId());
        if (!closing)
            continue;
        const TORZA_IntlMoney* opening = month.InitialBalances().Find(account.AccountId());
        // One line per currency slot of the closing balance, so an account holding two currencies
        // gives two lines; a currency found only in the opening balance gets no line.
        for (int slot = 0; slot < closing->Count(); ++slot) {
            const int code = closing->CodeAt(slot);
            out += QuoteCsvField(account.Name());
            out += ',';
            out += FormatAmount(opening ? opening->Net(code) : 0);
            out += ',';
            out += FormatAmount(closing->Net(code));
            out += ',';
            out += QuoteCsvField(CodeOf(currencies, code));
            out += kLineEnd;
        }
    }
}

void AppendEntry(std::string& out, const TORZA_Book& book, const TORZA_Item& item)
{
    std::string classification;
    if (const TORZA_Classification* node = book.Classifications().FindById(item.ClassificationId()))
        classification = node->Name();
    std::string payment;
    // A card takes precedence over an account and is marked with ★.
    if (const TORZA_CreditCard* card = item.Card())
        payment = "★" + card->Name();
    else if (const TORZA_Account* account = item.Account())
        payment = account->Name();
    const TORZA_Currency* currency = item.Currency();

    out += FormatDate(item.Date());
    out += ',';
    out += QuoteCsvField(item.Shop());
    out += ',';
    out += QuoteCsvField(item.Content());
    out += ',';
    out += AmountOrEmpty(item.IncomeAmount());
    out += ',';
    out += AmountOrEmpty(item.ExpenseAmount());
    out += ',';
    out += QuoteCsvField(classification);
    out += ',';
    out += QuoteCsvField(payment);
    out += ',';
    out += QuoteCsvField(currency ? currency->Code() : std::string());
    out += kLineEnd;
}

} // namespace

std::string MonthCsvFileName(TYearMonth ym)
{
    char text[24];
    // Zero padding gives the year and two-digit month: 2007/1 gives 200701.csv.
    std::snprintf(text, sizeof text, "%04d%02d.csv", ym.year, ym.month);
    return text;
}

std::string MonthCsvDialogTitle(TYearMonth ym)
{
    return MonthTitle(ym) + "のデータをCSV形式で保存";
}

std::string MonthCsvText(const TORZA_Book& book, const TORZA_Month& month)
{
    const TYearMonth ym{month.Year(), month.Month()};
    std::string out;
    // Room for the headers plus about 96 bytes per entry, as a capacity hint only.
    out.reserve(256 + static_cast<std::size_t>(month.Count()) * 96);
    out += QuoteCsvField(book.BookName()) + "," + QuoteCsvField(MonthTitle(ym)) + kLineEnd;
    out += kLineEnd;
    out += std::string("\"口座名\",\"初期残高\",\"最終残高\",\"通貨\"") + kLineEnd;
    AppendBalances(out, book, month);
    out += kLineEnd;
    out += std::string("\"日付\",\"お店\",\"内容\",\"収入\",\"支出\",\"費目\",\"口座\",\"通貨\"") + kLineEnd;
    // Every item the month iterates over, in that order, with no filtering here.
    for (const TORZA_Item* item : month)
        AppendEntry(out, book, *item);
    return out;
}

FileResult SaveMonthCsv(const TORZA_Book& book, const TORZA_Month& month,
                        const std::filesystem::path& path, FileOps& files)
{
    return files.WriteFileAtomic(path, ToSjis(MonthCsvText(book, month)).bytes());
}

} // namespace orza
