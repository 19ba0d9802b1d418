/*
 * Saves and loads report settings as XML children of the book and keeps the book's history of
 * recent settings. WriteTo writes one "RepParam" element per setting. ReadFrom reads it back under
 * the same child names through the Read helpers. TORZA_ReportParams holds the list, newest first:
 * Remember merges the settings of open reports into it, Load builds it from the book, and Store
 * writes it back, marking the book changed only when the compared fields differ from what the book
 * held.
 */
#include "reports/ReportParam.h"

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaXml.h"

#include <algorithm>
#include <memory>
#include <string_view>

namespace orza {

namespace {

// Each setting's element name; Load accepts only children with this name.
constexpr const char* kElement = "RepParam";
constexpr const char* kHistoryElement = "RecentRepParams";

// The readers keep the default for a missing or malformed child.
void ReadInt(const TXMLItem& element, std::string_view key, std::int32_t& field)
{
    if (const TXMLItem* child = element.FindChild(key))
        if (const auto value = child->ValueInt())
            field = *value;
}

void ReadDate(const TXMLItem& element, std::string_view key, double& field)
{
    if (const TXMLItem* child = element.FindChild(key))
        if (const auto value = child->ValueNumber())
            field = *value;
}

// A present child always sets the field to whatever ValueBool returns, so for booleans only a
// missing child keeps the default.
void ReadBool(const TXMLItem& element, std::string_view key, bool& field)
{
    if (const TXMLItem* child = element.FindChild(key))
        field = child->ValueBool();
}

// Reads through an int that starts from the field's current value, normally its default, so a
// missing child keeps it. A stored number outside first..last is dropped too: RepMode 7 with the
// range 1..4 leaves Monthly.
template <typename Enum>
void ReadEnum(const TXMLItem& element, std::string_view key, Enum& field, int first, int last)
{
    std::int32_t value = static_cast<std::int32_t>(field);
    ReadInt(element, key, value);
    if (value >= first && value <= last)
        field = static_cast<Enum>(value);
}

// Writes an enum as its declared number, the same number ReadEnum checks against its range.
template <typename Enum>
std::int64_t Stored(Enum value)
{
    return static_cast<std::int64_t>(value);
}

} // namespace

// Compares only the fields that pick what a report shows. AutoSpan, AutoToDt, ShowBdgt, ShowActl,
// ShowPcnt, ClsShowLevel, Chrt3D, ChrtMark, the colours, name, size, position and HiddenItems are
// left out, so settings that differ only there count as one report in Remember.
bool TORZA_ReportParam::SameReport(const TORZA_ReportParam& o) const
{
    return Drtn == o.Drtn && TgtDt == o.TgtDt && Mode == o.Mode && ToDt == o.ToDt && FromDt == o.FromDt &&
           CurrID == o.CurrID && SumShowTtl == o.SumShowTtl && ShowBlnc == o.ShowBlnc &&
           BGModeHeat == o.BGModeHeat && ShowChrt == o.ShowChrt && ChrtDataSrc == o.ChrtDataSrc &&
           ChrtSerType == o.ChrtSerType && ChrtStacked == o.ChrtStacked && ChrtTgt == o.ChrtTgt &&
           ChrtIncExp == o.ChrtIncExp && ShowAccounts == o.ShowAccounts &&
           ActiveClassification == o.ActiveClassification;
}

// The child names here must match the keys ReadFrom looks up; the mode goes under "RepMode", not
// under the field's name.
void TORZA_ReportParam::WriteTo(TXMLItem& parent) const
{
    TXMLItem& e = parent.AddChild(kElement);
    e.AddChildInt("Drtn", Drtn);
    e.AddChildNumber("TgtDt", TgtDt);
    e.AddChildInt("RepMode", Stored(Mode));
    e.AddChildNumber("ToDt", ToDt);
    e.AddChildBool("AutoSpan", AutoSpan);
    e.AddChildNumber("FromDt", FromDt);
    e.AddChildBool("AutoToDt", AutoToDt);
    e.AddChildBool("ShowBdgt", ShowBdgt);
    e.AddChildBool("ShowActl", ShowActl);
    e.AddChildInt("ClsShowLevel", ClsShowLevel);
    e.AddChildBool("ShowPcnt", ShowPcnt);
    e.AddChildInt("CurrID", CurrID);
    e.AddChildBool("SumShowTtl", SumShowTtl);
    e.AddChildBool("ShowBlnc", ShowBlnc);
    e.AddChildBool("BGModeHeat", BGModeHeat);
    e.AddChildBool("ShowChrt", ShowChrt);
    e.AddChildInt("ChrtDataSrc", Stored(ChrtDataSrc));
    e.AddChildInt("ChrtSerType", Stored(ChrtSerType));
    e.AddChildBool("ChrtStacked", ChrtStacked);
    e.AddChildInt("ChrtTgt", Stored(ChrtTgt));
    e.AddChildBool("Chrt3D", Chrt3D);
    e.AddChildBool("ChrtMark", ChrtMark);
    e.AddChildInt("ChrtIncExp", Stored(ChrtIncExp));
    e.AddChildInt("GradBGColor", GradBGColor);
    e.AddChildInt("GradStartColor", GradStartColor);
    e.AddChildInt("GradMidColor", GradMidColor);
    e.AddChildInt("GradMode", GradMode);
    e.AddChildInt("G_ColorSet", G_ColorSet);
    e.AddChildBool("G_NoGrad", G_NoGrad);
    e.AddChildBool("GradTwoColor", GradTwoColor);
    e.AddChildInt("GradEndColor", GradEndColor);
    e.AddChildBool("ShowAccounts", ShowAccounts);
    e.AddChild("Name", Name);
    e.AddChildInt("Width", Width);
    e.AddChildInt("Height", Height);
    e.AddChildInt("PosX", PosX);
    e.AddChildInt("PosY", PosY);
    TXMLItem& hidden = e.AddChild("HiddenItems");
    for (const std::string& key : HiddenItems)
        hidden.AddChild("Item", key);
    e.AddChildInt("ActiveClassification", ActiveClassification);
}

TORZA_ReportParam TORZA_ReportParam::ReadFrom(const TXMLItem& e)
{
    // Starts from the defaults, so every child the readers skip leaves the default value.
    TORZA_ReportParam p;
    ReadInt(e, "Drtn", p.Drtn);
    ReadDate(e, "TgtDt", p.TgtDt);
    // The ranges are the numbers the enums declare: 1..4 for the mode, 1..2 or 1..3 for the chart
    // enums.
    ReadEnum(e, "RepMode", p.Mode, 1, 4);
    ReadDate(e, "ToDt", p.ToDt);
    ReadBool(e, "AutoSpan", p.AutoSpan);
    ReadDate(e, "FromDt", p.FromDt);
    ReadBool(e, "AutoToDt", p.AutoToDt);
    ReadBool(e, "ShowBdgt", p.ShowBdgt);
    ReadBool(e, "ShowActl", p.ShowActl);
    ReadInt(e, "ClsShowLevel", p.ClsShowLevel);
    ReadBool(e, "ShowPcnt", p.ShowPcnt);
    ReadInt(e, "CurrID", p.CurrID);
    ReadBool(e, "SumShowTtl", p.SumShowTtl);
    ReadBool(e, "ShowBlnc", p.ShowBlnc);
    ReadBool(e, "BGModeHeat", p.BGModeHeat);
    ReadBool(e, "ShowChrt", p.ShowChrt);
    ReadEnum(e, "ChrtDataSrc", p.ChrtDataSrc, 1, 2);
    ReadEnum(e, "ChrtSerType", p.ChrtSerType, 1, 3);
    ReadBool(e, "ChrtStacked", p.ChrtStacked);
    ReadEnum(e, "ChrtTgt", p.ChrtTgt, 1, 2);
    ReadBool(e, "Chrt3D", p.Chrt3D);
    ReadBool(e, "ChrtMark", p.ChrtMark);
    ReadEnum(e, "ChrtIncExp", p.ChrtIncExp, 1, 3);
    ReadInt(e, "GradBGColor", p.GradBGColor);
    ReadInt(e, "GradStartColor", p.GradStartColor);
    ReadInt(e, "GradMidColor", p.GradMidColor);
    ReadInt(e, "GradMode", p.GradMode);
    ReadInt(e, "G_ColorSet", p.G_ColorSet);
    ReadBool(e, "G_NoGrad", p.G_NoGrad);
    ReadBool(e, "GradTwoColor", p.GradTwoColor);
    ReadInt(e, "GradEndColor", p.GradEndColor);
    ReadBool(e, "ShowAccounts", p.ShowAccounts);
    if (const TXMLItem* name = e.FindChild("Name"))
        p.Name = name->ValueText();
    ReadInt(e, "Width", p.Width);
    ReadInt(e, "Height", p.Height);
    ReadInt(e, "PosX", p.PosX);
    ReadInt(e, "PosY", p.PosY);
    // Every child of HiddenItems is taken as a key, whatever its name, and appended to the list,
    // which starts empty.
    if (const TXMLItem* hidden = e.FindChild("HiddenItems"))
        for (const TXMLItem& item : hidden->Children())
            p.HiddenItems.push_back(item.ValueText());
    ReadInt(e, "ActiveClassification", p.ActiveClassification);
    // A report that shows no figure at all cannot be drawn.
    if (!p.ShowBdgt && !p.ShowActl && !p.ShowPcnt)
        p.ShowActl = true;
    return p;
}

// Null entries are skipped. Inserting each one at the front reverses the given order, and the
// dedupe then keeps the first, and so newest, entry per report. Example: items [A, B] and open [C,
// A2], with A2 the same report as A, give [A2, C, A, B] and then [A2, C, B].
void TORZA_ReportParams::Remember(const std::vector<const TORZA_ReportParam*>& open)
{
    for (const TORZA_ReportParam* param : open)
        if (param)
            m_items.insert(m_items.begin(), *param);
    std::vector<TORZA_ReportParam> kept;
    for (const TORZA_ReportParam& param : m_items) {
        const bool seen = std::any_of(kept.begin(), kept.end(),
                                      [&](const TORZA_ReportParam& k) { return k.SameReport(param); });
        if (!seen)
            kept.push_back(param);
        // Stops as soon as kMaxCount entries are kept, dropping all older entries after that.
        if (static_cast<int>(kept.size()) == kMaxCount)
            break;
    }
    m_items = std::move(kept);
}

TORZA_ReportParams TORZA_ReportParams::Load(const TORZA_Book& book)
{
    TORZA_ReportParams params;
    // Children with another name are skipped, and no more are added once kMaxCount is reached,
    // even if the book holds more.
    if (const TXMLItem* history = book.RecentRepParams())
        for (const TXMLItem& child : history->Children())
            if (child.IsNamed(kElement) && params.Count() < kMaxCount)
                params.m_items.push_back(TORZA_ReportParam::ReadFrom(child));
    return params;
}

// Comparing against the stored element read back keeps the book unmarked when only fields outside
// this comparison changed, such as colours, Chrt3D or ShowPcnt; the element is replaced either
// way.
void TORZA_ReportParams::Store(TORZA_Book& book) const
{
    auto element = std::make_unique<TXMLItem>(kHistoryElement);
    for (const TORZA_ReportParam& param : m_items)
        param.WriteTo(*element);
    const TXMLItem* old = book.RecentRepParams();
    bool same = old && old->Children().Count() == element->Children().Count();
    if (same) {
        // Must run before SetRecentRepParams, while the book still holds the old element.
        const TORZA_ReportParams stored = Load(book);
        for (int i = 0; same && i < Count(); ++i) {
            const TORZA_ReportParam& a = m_items[static_cast<std::size_t>(i)];
            const TORZA_ReportParam& b = stored.m_items[static_cast<std::size_t>(i)];
            same = a.SameReport(b) && a.Width == b.Width && a.Height == b.Height && a.PosX == b.PosX &&
                   a.PosY == b.PosY && a.Name == b.Name && a.HiddenItems == b.HiddenItems;
        }
    }
    book.SetRecentRepParams(std::move(element));
    if (!same)
        book.MarkChanged(nullptr);
}

} // namespace orza
