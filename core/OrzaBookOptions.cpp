/*
 * Loads, stores and resets the book options from one constant table, kOptions, whose rows pair a
 * stored name and kind with a pointer to a member and its default. ResetToDefaults, WriteTo and
 * ReadFrom each walk that table and hand each row's field to a std::visit over the option types,
 * so one row drives the default, the written form and the parsed form. Child rows become child
 * elements of OPTIONS, attribute rows become its attributes, and OldChild rows are read but never
 * written. The free functions at the end convert settings of older files.
 */
#include "core/OrzaBookOptions.h"

#include "core/OrzaCurrency.h"
#include "core/OrzaXml.h"

#include <optional>
#include <variant>

namespace orza {

namespace {

using Opts = TORZA_BookOptions;

// Decides where an option lives in OPTIONS and whether WriteTo emits it; ReadFrom treats every
// kind other than Attribute as a child element, so OldChild rows are still read.
enum class Kind {
    Child,     // child element of OPTIONS holding the value
    Attribute, // attribute of OPTIONS
    OldChild,  // child element only files of older versions carry; never written
};

// Each option struct pairs a pointer to a TORZA_BookOptions member with its default; the
// alternative held in Field selects how the value is reset, parsed and written.
struct BoolOpt {
    bool Opts::*member;
    bool def;
};
struct IntOpt {
    int Opts::*member;
    int def;
};
struct NumberOpt {
    double Opts::*member;
    double def;
};
struct TextOpt {
    std::string Opts::*member;
    const char* def;
};
// Its defaults are those of BalanceAdjOptions itself.
struct BalanceAdjOpt {
    BalanceAdjOptions Opts::*member;
};

using Field = std::variant<BoolOpt, IntOpt, NumberOpt, TextOpt, BalanceAdjOpt>;

// One table row: the stored name, used as the element or attribute name, where it is stored, and
// the typed member it fills.
struct Descriptor {
    const char* name;
    Kind kind;
    Field field;
};

// Stored order, stored names and defaults of every option. Files are written
// in exactly this order, so rows are only ever appended within their kind.
constexpr Descriptor kOptions[] = {
    {"AutoSave", Kind::Child, BoolOpt{&Opts::AutoSave, true}},
    {"ShowStatus", Kind::Child, IntOpt{&Opts::ShowStatus, 1}},
    {"TaxRate", Kind::Child, NumberOpt{&Opts::TaxRate, 5.0}},
    {"GraphMinZero", Kind::Child, BoolOpt{&Opts::GraphMinZero, true}},
    {"Gradient", Kind::Child, BoolOpt{&Opts::Gradient, true}},
    {"Graph3D", Kind::Child, BoolOpt{&Opts::Graph3D, true}},
    {"ShowGraphBorder", Kind::Child, BoolOpt{&Opts::ShowGraphBorder, false}},
    {"PrintSize", Kind::Child, IntOpt{&Opts::PrintSize, 100}},
    {"CloseDay", Kind::Child, IntOpt{&Opts::CloseDay, 1}},
    {"CloseShift", Kind::Child, IntOpt{&Opts::CloseShift, 0}},
    {"CloseWhen", Kind::Child, IntOpt{&Opts::CloseWhen, 0}},
    {"NumPlaceCache", Kind::Child, IntOpt{&Opts::NumPlaceCache, 0}},
    {"NumCommentCache", Kind::Child, IntOpt{&Opts::NumCommentCache, 0}},
    {"DefaultBook", Kind::Child, IntOpt{&Opts::DefaultBook, 0}},
    {"FontSize", Kind::Child, IntOpt{&Opts::FontSize, 11}},
    {"OffsetLeft", Kind::Child, IntOpt{&Opts::OffsetLeft, 10}},
    {"OffsetTop", Kind::Child, IntOpt{&Opts::OffsetTop, 5}},
    {"OffsetRight", Kind::Child, IntOpt{&Opts::OffsetRight, 0}},
    {"OffsetBottom", Kind::Child, IntOpt{&Opts::OffsetBottom, 0}},
    {"MemoWinLeft", Kind::Child, IntOpt{&Opts::MemoWinLeft, 0}},
    {"MemoWinTop", Kind::Child, IntOpt{&Opts::MemoWinTop, 0}},
    {"MemoWinWidth", Kind::Child, IntOpt{&Opts::MemoWinWidth, 0}},
    {"MemoWinHeight", Kind::Child, IntOpt{&Opts::MemoWinHeight, 0}},
    {"MemoWinSplit", Kind::Child, IntOpt{&Opts::MemoWinSplit, 0}},
    {"Password", Kind::Child, TextOpt{&Opts::Password, ""}},
    {"HidePassword", Kind::Child, BoolOpt{&Opts::HidePassword, false}},
    {"ShowCalender", Kind::Child, IntOpt{&Opts::ShowCalender, 0}},
    {"ShowCalenderPosX", Kind::Child, IntOpt{&Opts::ShowCalenderPosX, -1}},
    {"ShowCalenderPosY", Kind::Child, IntOpt{&Opts::ShowCalenderPosY, -1}},
    {"ShowCalenderOnTop", Kind::Child, BoolOpt{&Opts::ShowCalenderOnTop, true}},
    {"FrmFutureTop", Kind::Child, IntOpt{&Opts::FrmFutureTop, 0}},
    {"FrmFutureLeft", Kind::Child, IntOpt{&Opts::FrmFutureLeft, 0}},
    {"FrmFutureWidth", Kind::Child, IntOpt{&Opts::FrmFutureWidth, 0}},
    {"FrmFutureHeight", Kind::Child, IntOpt{&Opts::FrmFutureHeight, 0}},
    {"ShowDivShortcut", Kind::Child, BoolOpt{&Opts::ShowDivShortcut, true}},
    {"UseDecimalPoint", Kind::Child, BoolOpt{&Opts::UseDecimalPoint, false}},
    {"GraphNoGradation", Kind::Child, BoolOpt{&Opts::GraphNoGradation, false}},
    {"GraphBackgroundColor", Kind::Child, IntOpt{&Opts::GraphBackgroundColor, 16777215}},
    {"GraphColorSet", Kind::Child, IntOpt{&Opts::GraphColorSet, 0}},
    {"GraphGradationMode", Kind::Child, IntOpt{&Opts::GraphGradationMode, 0}},
    {"GraphGradationStartColor", Kind::Child, IntOpt{&Opts::GraphGradationStartColor, 10485760}},
    {"GraphGradationMiddleColor", Kind::Child, IntOpt{&Opts::GraphGradationMiddleColor, 255}},
    {"GraphGradationEndColor", Kind::Child, IntOpt{&Opts::GraphGradationEndColor, 16777215}},
    {"GraphTwoColorGradation", Kind::Child, BoolOpt{&Opts::GraphTwoColorGradation, true}},
    {"GraphPieDefault", Kind::Child, BoolOpt{&Opts::GraphPieDefault, true}},
    {"SkinID", Kind::Child, IntOpt{&Opts::SkinID, 0}},
    {"CommonMemoHeight", Kind::Child, IntOpt{&Opts::CommonMemoHeight, 130}},
    {"ClsfWinWidth", Kind::Child, IntOpt{&Opts::ClsfWinWidth, 180}},
    {"ClsfWinHeight", Kind::Child, IntOpt{&Opts::ClsfWinHeight, 300}},
    {"BalanceIncludeFuture", Kind::Child, BoolOpt{&Opts::BalanceIncludeFuture, false}},
    {"BalanceAbsMonth", Kind::Child, BoolOpt{&Opts::BalanceAbsMonth, false}},
    {"AutoFillDispYYYYMMDD", Kind::Child, BoolOpt{&Opts::AutoFillDispYYYYMMDD, false}},
    {"InsertBelow", Kind::Child, BoolOpt{&Opts::InsertBelow, true}},
    {"Insert2Lines", Kind::Child, BoolOpt{&Opts::Insert2Lines, false}},
    {"AutoIME", Kind::Child, BoolOpt{&Opts::AutoIME, true}},
    {"BalanceAdj", Kind::Child, BalanceAdjOpt{&Opts::BalanceAdj}},

    {"ShowStat", Kind::Attribute, BoolOpt{&Opts::ShowStat, true}},
    {"ShowCalInStat", Kind::Attribute, BoolOpt{&Opts::ShowCalInStat, true}},
    {"ssincm", Kind::Attribute, BoolOpt{&Opts::ssincm, true}},
    {"ssexpns", Kind::Attribute, BoolOpt{&Opts::ssexpns, true}},
    {"sssm1", Kind::Attribute, BoolOpt{&Opts::sssm1, false}},
    {"sssm2", Kind::Attribute, BoolOpt{&Opts::sssm2, false}},
    {"ssdry", Kind::Attribute, BoolOpt{&Opts::ssdry, true}},
    {"sswdth", Kind::Attribute, IntOpt{&Opts::sswdth, 220}},
    {"IgnoreAfter", Kind::Attribute, TextOpt{&Opts::IgnoreAfter, ""}},
    {"ExtraPaintReceipt", Kind::Attribute, BoolOpt{&Opts::ExtraPaintReceipt, true}},
    {"MemoSM1Sep", Kind::Attribute, BoolOpt{&Opts::MemoSM1Sep, true}},
    {"MemoSM2Sep", Kind::Attribute, BoolOpt{&Opts::MemoSM2Sep, false}},
    {"FontSizeQS", Kind::Attribute, IntOpt{&Opts::FontSizeQS, 9}},
    {"CMIMC", Kind::Attribute, BoolOpt{&Opts::CMIMC, false}},
    {"CMIMH", Kind::Attribute, IntOpt{&Opts::CMIMH, 107}},
    {"FRULS", Kind::Attribute, BoolOpt{&Opts::FRULS, false}},
    {"FRINCC", Kind::Attribute, BoolOpt{&Opts::FRINCC, false}},
    {"IANAS", Kind::Attribute, BoolOpt{&Opts::IANAS, false}},
    {"FYStart", Kind::Attribute, IntOpt{&Opts::FYStart, 1}},

    {"CurrencyMark", Kind::OldChild, TextOpt{&Opts::CurrencyMark, ""}},
    {"PlaceCurrencyMarkBefore", Kind::OldChild, BoolOpt{&Opts::PlaceCurrencyMarkBefore, true}},
};

// Merges the given lambdas into one visitor, so std::visit calls the lambda whose parameter
// matches the alternative held in Field; a Field alternative without a matching lambda makes the
// visit fail to compile.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Deduction guide that lets Overloaded{...} take its base types from the lambdas passed in.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// Only "T..." and "F..." are Booleans; anything else (an empty value, a
// number, garbage) is malformed and must not silently turn an option off.
std::optional<bool> ParseBool(std::string_view raw)
{
    // Only the first character counts: "TRUE", "True" and "t" give true and "FALSE" gives false,
    // while "1" or "yes" give nullopt, so the caller keeps its value.
    if (raw.empty())
        return std::nullopt;
    if (raw[0] == 'T' || raw[0] == 't')
        return true;
    if (raw[0] == 'F' || raw[0] == 'f')
        return false;
    return std::nullopt;
}

// Reads the attributes over adj's current values: a missing Comment or MoneyList attribute, a
// PutDate that ParseBool rejects, and a ClassificationID for which GetAttrInt uses its fallback
// all keep what adj held.
void ReadBalanceAdj(const TXMLItem& item, BalanceAdjOptions& adj)
{
    if (item.HasAttr("Comment"))
        adj.Comment = item.GetAttrText("Comment");
    if (item.HasAttr("MoneyList"))
        adj.MoneyList = item.GetAttrText("MoneyList");
    if (std::optional<bool> b = ParseBool(item.GetAttr("PutDate")))
        adj.PutDate = *b;
    adj.ClassificationID = item.GetAttrInt("ClassificationID", adj.ClassificationID);
}

// Writes all four attributes every time, including those still at their defaults.
void WriteBalanceAdj(TXMLItem& item, const BalanceAdjOptions& adj)
{
    item.SetAttrText("Comment", adj.Comment);
    item.SetAttrText("MoneyList", adj.MoneyList);
    item.SetAttrBool("PutDate", adj.PutDate);
    item.SetAttrInt("ClassificationID", adj.ClassificationID);
}

// Parses a child element into the member for its row. Boolean, integer and number values that do
// not parse leave the member unchanged; a text option takes ValueText unconditionally, and
// BalanceAdj reads the child's attributes instead of its value.
void ReadChild(const TXMLItem& child, const Field& field, Opts& o)
{
    std::visit(Overloaded{
                   [&](const BoolOpt& f) {
                       if (std::optional<bool> b = ParseBool(child.Value()))
                           o.*f.member = *b;
                   },
                   [&](const IntOpt& f) {
                       if (std::optional<int> v = child.ValueInt())
                           o.*f.member = *v;
                   },
                   [&](const NumberOpt& f) {
                       if (std::optional<double> v = child.ValueNumber())
                           o.*f.member = *v;
                   },
                   [&](const TextOpt& f) { o.*f.member = child.ValueText(); },
                   [&](const BalanceAdjOpt& f) { ReadBalanceAdj(child, o.*f.member); },
               },
               field);
}

// Reads one attribute of OPTIONS into its member, and changes nothing without it. Integers use
// GetAttrInt with the member's current value as the fallback, numbers go through ParseXmlNumber,
// and the BalanceAdj branch does nothing because BalanceAdj is never an attribute.
void ReadAttribute(const TXMLItem& options, const char* name, const Field& field, Opts& o)
{
    if (!options.HasAttr(name))
        return;
    std::visit(Overloaded{
                   [&](const BoolOpt& f) {
                       if (std::optional<bool> b = ParseBool(options.GetAttr(name)))
                           o.*f.member = *b;
                   },
                   [&](const IntOpt& f) { o.*f.member = options.GetAttrInt(name, o.*f.member); },
                   [&](const NumberOpt& f) {
                       if (std::optional<double> v = ParseXmlNumber(options.GetAttr(name)))
                           o.*f.member = *v;
                   },
                   [&](const TextOpt& f) { o.*f.member = options.GetAttrText(name); },
                   [&](const BalanceAdjOpt&) {},
               },
               field);
}

// Appends one child element per option to OPTIONS; BalanceAdj gets a child named by its row, which
// WriteBalanceAdj fills with attributes instead of a value.
void WriteChild(TXMLItem& options, const char* name, const Field& field, const Opts& o)
{
    std::visit(Overloaded{
                   [&](const BoolOpt& f) { options.AddChildBool(name, o.*f.member); },
                   [&](const IntOpt& f) { options.AddChildInt(name, o.*f.member); },
                   [&](const NumberOpt& f) { options.AddChildNumber(name, o.*f.member); },
                   [&](const TextOpt& f) { options.AddChild(name, o.*f.member); },
                   [&](const BalanceAdjOpt& f) {
                       WriteBalanceAdj(options.AddChild(name), o.*f.member);
                   },
               },
               field);
}

// Sets one attribute of OPTIONS per option; the BalanceAdj branch exists only so the visitor
// covers every alternative.
void WriteAttribute(TXMLItem& options, const char* name, const Field& field, const Opts& o)
{
    std::visit(Overloaded{
                   [&](const BoolOpt& f) { options.SetAttrBool(name, o.*f.member); },
                   [&](const IntOpt& f) { options.SetAttrInt(name, o.*f.member); },
                   [&](const NumberOpt& f) { options.SetAttrNumber(name, o.*f.member); },
                   [&](const TextOpt& f) { options.SetAttrText(name, o.*f.member); },
                   [&](const BalanceAdjOpt&) {},
               },
               field);
}

} // namespace

// Starts from the table defaults, not from the zero values of the member initializers.
TORZA_BookOptions::TORZA_BookOptions()
{
    ResetToDefaults();
}

void TORZA_BookOptions::ResetToDefaults()
{
    // Walks every table row regardless of kind, so CurrencyMark and PlaceCurrencyMarkBefore are
    // reset as well.
    for (const Descriptor& d : kOptions) {
        // Text defaults are C strings assigned into std::string; BalanceAdj takes a
        // value-initialized BalanceAdjOptions, so its defaults come from that struct's member
        // initializers.
        std::visit(Overloaded{
                       [this](const BoolOpt& f) { this->*f.member = f.def; },
                       [this](const IntOpt& f) { this->*f.member = f.def; },
                       [this](const NumberOpt& f) { this->*f.member = f.def; },
                       [this](const TextOpt& f) { this->*f.member = f.def; },
                       [this](const BalanceAdjOpt& f) { this->*f.member = BalanceAdjOptions{}; },
                   },
                   d.field);
    }
}

TXMLItem& TORZA_BookOptions::Write(TXMLItem& parent) const
{
    // AddChild appends a new element on each call, so calling Write twice on one parent leaves two
    // OPTIONS elements.
    TXMLItem& options = parent.AddChild("OPTIONS");
    WriteTo(options);
    return options;
}

void TORZA_BookOptions::WriteTo(TXMLItem& options) const
{
    for (const Descriptor& d : kOptions) {
        // Table order decides output order, and OldChild rows match neither branch, so
        // CurrencyMark and PlaceCurrencyMarkBefore never reach the file.
        if (d.kind == Kind::Child)
            WriteChild(options, d.name, d.field, *this);
        else if (d.kind == Kind::Attribute)
            WriteAttribute(options, d.name, d.field, *this);
    }
}

void TORZA_BookOptions::Read(const TXMLItem& settings)
{
    // Without a match for OPTIONS, every member keeps its value.
    if (const TXMLItem* options = settings.FindElement("OPTIONS"))
        ReadFrom(*options);
}

void TORZA_BookOptions::ReadFrom(const TXMLItem& options)
{
    // Child options are searched below OPTIONS only: a section further down
    // the settings file may use the same element name for something else, and
    // must not stand in for an option the file lacks.
    for (const Descriptor& d : kOptions) {
        if (d.kind == Kind::Attribute) {
            ReadAttribute(options, d.name, d.field, *this);
        } else if (const TXMLItem* child = options.FindElement(d.name)) {
            // Child and OldChild rows both arrive here; a missing child element leaves the member
            // as it was.
            ReadChild(*child, d.field, *this);
        }
    }
}

// ---- Conversions of settings written by older versions ----------------------

const TORZA_Currency* CurrencyFromOldMark(std::string_view currencyMark,
                                          const TORZA_Currencies& currencies,
                                          const TORZA_Currency* current)
{
    // code stays null for marks outside the three groups, and the mark itself is then looked up as
    // a currency code, so "EUR" finds that currency when the list holds it.
    const char* code = nullptr;
    if (currencyMark == "\\" || currencyMark == "円" || currencyMark == "JPY")
        code = "JPY";
    else if (currencyMark == "$" || currencyMark == "US$" || currencyMark == "USD")
        code = "USD";
    else if (currencyMark == "￡")
        code = "GBP";
    const TORZA_Currency* found =
        currencies.FindByCode(code != nullptr ? std::string_view(code) : currencyMark);
    // A mark that maps to a code missing from currencies also falls back to current, which may
    // itself be null.
    return found != nullptr ? found : current;
}

std::string MultiCurrencyNotice(std::string_view bookName, const TORZA_Currency& currency)
{
    // Builds the notice from fixed text around the book name and the currency's name, code and
    // country; the line break in it is a bare CR.
    std::string text =
        "Orza家計簿はver4.50から同じ家計簿内で複数の通貨を扱えるようになりました。\r家計簿「";
    text += bookName;
    text += "」に登録されている口座の通貨は「";
    text += currency.Name();
    text += "(";
    text += currency.Code();
    text += "; ";
    text += currency.Country();
    text += ")」と判断されました。もし異なる場合は";
    text += "「口座設定」画面で正しい通貨に変更してください。";
    return text;
}

// Overwrites only the graph colour options, whatever they held, with fixed values, several of
// which differ from the table defaults; options such as Graph3D and GraphPieDefault stay.
void ApplyOldGraphDefaults(TORZA_BookOptions& options)
{
    options.GraphNoGradation = false;
    options.GraphColorSet = 0;
    options.GraphGradationMode = 0;
    options.GraphGradationStartColor = 16777215;
    options.GraphGradationMiddleColor = 16777215;
    options.GraphGradationEndColor = 65535;
    options.GraphTwoColorGradation = true;
    options.GraphBackgroundColor = 15658734;
}

} // namespace orza
