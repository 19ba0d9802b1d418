#pragma once
// The per-book options: everything a window may want to know about how the
// user set up this book (saving, closing day, printing, graphs, the quick
// summary, input assistance ...). Windows read and set the members directly;
// storing and loading go through one descriptor table in the .cpp, which also
// holds every default, so a new option is one line there plus one member here.
//
// Stored form, inside the settings file: an element "OPTIONS" whose child
// elements hold most options as values (Booleans "TRUE"/"FALSE", numbers in
// decimal, texts in Base64) and whose own attributes hold the newer ones.
// Members are named exactly as the options are stored.

#include <string>
#include <string_view>

namespace orza {

class TORZA_Currencies;
class TORZA_Currency;
class TXMLItem;

// The balance adjustment helper of the accounts panel; stored as the child
// element "BalanceAdj" with one attribute per field.
struct BalanceAdjOptions {
    std::string Comment = "帳尻合わせ";
    // Denominations offered by the helper, separated by CR alone.
    std::string MoneyList = "10000\r5000\r2000\r1000\r500\r100\r50\r10\r5\r1";
    bool PutDate = true;
    int ClassificationID = -1;

    bool operator==(const BalanceAdjOptions&) const = default;
};

class TORZA_BookOptions {
public:
    // Every member starts at its default.
    TORZA_BookOptions();
    void ResetToDefaults();

    // Appends an "OPTIONS" element to parent (the settings element) holding
    // every stored option in table order, and returns it.
    TXMLItem& Write(TXMLItem& parent) const;
    // Fills an existing, empty element the same way.
    void WriteTo(TXMLItem& options) const;

    // Reads "OPTIONS" found anywhere below settings; without one nothing
    // changes. Options missing from the file, and values that do not parse,
    // keep what the object holds (its defaults, on a fresh object).
    void Read(const TXMLItem& settings);
    void ReadFrom(const TXMLItem& options);

    bool operator==(const TORZA_BookOptions&) const = default;

    // ---- child options, in stored order ----
    bool AutoSave{};
    int ShowStatus{};
    double TaxRate{};
    bool GraphMinZero{};
    bool Gradient{};
    bool Graph3D{};
    bool ShowGraphBorder{};
    int PrintSize{};
    int CloseDay{};   // 0: month end, 1-31: that day
    int CloseShift{};
    int CloseWhen{};
    int NumPlaceCache{};
    int NumCommentCache{};
    int DefaultBook{};
    int FontSize{};
    int OffsetLeft{};
    int OffsetTop{};
    int OffsetRight{};
    int OffsetBottom{};
    int MemoWinLeft{};
    int MemoWinTop{};
    int MemoWinWidth{};
    int MemoWinHeight{};
    int MemoWinSplit{};
    std::string Password; // already in the form of EncodePassword
    bool HidePassword{};
    int ShowCalender{};
    int ShowCalenderPosX{};
    int ShowCalenderPosY{};
    bool ShowCalenderOnTop{};
    int FrmFutureTop{};
    int FrmFutureLeft{};
    int FrmFutureWidth{};
    int FrmFutureHeight{};
    bool ShowDivShortcut{};
    bool UseDecimalPoint{};
    bool GraphNoGradation{};
    int GraphBackgroundColor{};
    int GraphColorSet{};
    int GraphGradationMode{};
    int GraphGradationStartColor{};
    int GraphGradationMiddleColor{};
    int GraphGradationEndColor{};
    bool GraphTwoColorGradation{};
    bool GraphPieDefault{};
    int SkinID{};
    int CommonMemoHeight{};
    int ClsfWinWidth{};
    int ClsfWinHeight{};
    bool BalanceIncludeFuture{};
    bool BalanceAbsMonth{};
    bool AutoFillDispYYYYMMDD{};
    bool InsertBelow{};
    bool Insert2Lines{};
    bool AutoIME{};
    BalanceAdjOptions BalanceAdj;

    // ---- attribute options, in stored order ----
    bool ShowStat{};
    bool ShowCalInStat{};
    bool ssincm{};
    bool ssexpns{};
    bool sssm1{};
    bool sssm2{};
    bool ssdry{};
    int sswdth{};
    std::string IgnoreAfter; // stop strings, one per line (CR LF)
    bool ExtraPaintReceipt{};
    bool MemoSM1Sep{};
    bool MemoSM2Sep{};
    int FontSizeQS{};
    bool CMIMC{};
    int CMIMH{};
    bool FRULS{};
    bool FRINCC{};
    bool IANAS{};
    int FYStart{};

    // ---- read from files of older versions, never written ----
    std::string CurrencyMark;
    bool PlaceCurrencyMarkBefore{};
};

// ---- Conversions of settings written by older versions ----------------------

// Settings of version 415 or older are single-currency books whose amount
// symbol decides the default currency.
inline constexpr int kLastSingleCurrencyVersion = 415;
// Settings older than this carry the earlier graph colours.
inline constexpr int kFirstGraphColourVersion = 500;

// The default currency implied by the old amount symbol: "\", "円", "JPY" give
// the yen, "$", "US$", "USD" the US dollar, "￡" the pound, and any known
// currency code that currency. Anything else answers current unchanged.
const TORZA_Currency* CurrencyFromOldMark(std::string_view currencyMark,
                                          const TORZA_Currencies& currencies,
                                          const TORZA_Currency* current);

// The notice shown once to the owner of a converted single-currency book.
std::string MultiCurrencyNotice(std::string_view bookName, const TORZA_Currency& currency);

// Replaces the graph colour options with the look of versions before 500.
void ApplyOldGraphDefaults(TORZA_BookOptions& options);

} // namespace orza
