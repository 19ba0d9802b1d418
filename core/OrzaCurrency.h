#pragma once
// The fixed table of world currencies. Accounts, balances and stored amounts
// name a currency by its ISO 4217 numeric code; the table turns that code into
// the digits used for rounding and the texts shown to the user.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orza {

class Prompts;

// One currency. Owned by the table and handed out by reference or pointer;
// never copied, so a pointer identifies a row.
class TORZA_Currency {
public:
    TORZA_Currency(int numericCode, std::string code, int digits, std::string symbol,
                   std::string name, std::string country);
    TORZA_Currency(const TORZA_Currency&) = delete;
    TORZA_Currency& operator=(const TORZA_Currency&) = delete;

    int NumericCode() const { return m_numericCode; }
    const std::string& Code() const { return m_code; }       // "JPY"
    int Digits() const { return m_digits; }                   // decimals of the minor unit
    const std::string& Symbol() const { return m_symbol; }   // often empty
    const std::string& Name() const { return m_name; }       // "日本円"
    const std::string& Country() const { return m_country; } // "日本"

private:
    int m_numericCode;
    std::string m_code;
    int m_digits;
    std::string m_symbol;
    std::string m_name;
    std::string m_country;
};

// The currency table: one instance for the whole program, created at start-up
// and shared by every open book. Immutable after construction apart from the
// Prompts through which money operations report damaged data.
class TORZA_Currencies {
public:
    static constexpr std::size_t kRowCount = 161;
    static constexpr int kYen = 392;

    explicit TORZA_Currencies(Prompts* prompts = nullptr);
    TORZA_Currencies(const TORZA_Currencies&) = delete;
    TORZA_Currencies& operator=(const TORZA_Currencies&) = delete;

    std::size_t Count() const { return m_rows.size(); }
    const TORZA_Currency& At(std::size_t index) const { return *m_rows[index]; }

    // Letter case of the code is ignored; nullptr when unknown.
    const TORZA_Currency* FindByCode(std::string_view code) const;
    // The first row with that code; nullptr when unknown (not an error).
    const TORZA_Currency* FindByNumeric(int numericCode) const;
    // Position of the row, or -1 when it is not one of this table's rows.
    int IndexOf(const TORZA_Currency* currency) const;

    // One text per row in table order: "JPY", "JPY (日本円)" or
    // "JPY (日本円 - 日本)".
    std::vector<std::string> DisplayList(bool withName, bool withCountry) const;

    static const char* Edition() { return "2007-03-08"; }

    // Where damaged money data is reported (may be null: then nothing is shown).
    void SetPrompts(Prompts* prompts) { m_prompts = prompts; }
    Prompts* GetPrompts() const { return m_prompts; }

private:
    std::vector<std::unique_ptr<TORZA_Currency>> m_rows;
    std::unordered_map<std::string, std::size_t> m_byCode; // upper-case code
    Prompts* m_prompts = nullptr;
};

} // namespace orza
