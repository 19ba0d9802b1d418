/*
 * Writes the revolving terms as attributes of one element and reads them back field by field.
 * ReadFrom changes only the fields whose stored value parses and lies in range.
 */
#include "core/OrzaRevoTerms.h"

#include "core/OrzaMoney.h"
#include "core/OrzaXml.h"

#include <cctype>
#include <cmath>

namespace orza {

namespace {

void ReadAmount(const TXMLItem& element, std::string_view name, Amount& value)
{
    // A child element of the same name takes precedence over the attribute; its money is read and
    // its Expense(-1) value is used.
    if (const TXMLItem* old = element.FindChild(name)) {
        TORZA_IntlMoney money;
        money.ReadFrom(*old, nullptr);
        value = money.Expense(-1);
        return;
    }
    if (element.HasAttr(name))
        value = element.GetAttrAmount(name, value);
}

void ReadChoice(const TXMLItem& element, std::string_view name, int last, int& value)
{
    if (!element.HasAttr(name))
        return;
    const int read = element.GetAttrInt(name, value);
    // GetAttrInt falls back to the current value on malformed text. A value outside 0..last also
    // keeps the current one.
    if (read >= 0 && read <= last)
        value = read;
}

void ReadBool(const TXMLItem& element, std::string_view name, bool& value)
{
    if (element.HasAttr(name))
        value = element.GetAttrBool(name);
}

} // namespace

TXMLItem& TORZA_RevoInfo::WriteTo(TXMLItem& parent) const
{
    TXMLItem& e = parent.AddChild("RevoInfo");
    e.SetAttrNumber("rate", rate);
    e.SetAttrBool("slide", slide);
    e.SetAttrAmount("th1", th1);
    e.SetAttrAmount("th2", th2);
    e.SetAttrAmount("ths", ths);
    e.SetAttrAmount("payfix", payfix);
    e.SetAttrAmount("pa1", pa1);
    e.SetAttrAmount("pa2", pa2);
    e.SetAttrAmount("pas", pas);
    e.SetAttrInt("RvT", RvT);
    e.SetAttrInt("RvN", RvN);
    e.SetAttrInt("RvH", RvH);
    e.SetAttrBool("AtP", AtP);
    return e;
}

void TORZA_RevoInfo::ReadFrom(const TXMLItem& e)
{
    if (e.HasAttr("rate")) {
        // The rate is replaced only by a finite number, so a missing, malformed or infinite text
        // keeps the rate.
        if (std::optional<double> r = ParseXmlNumber(e.GetAttr("rate")); r && std::isfinite(*r))
            rate = *r;
    }
    ReadBool(e, "slide", slide);
    ReadAmount(e, "th1", th1);
    ReadAmount(e, "th2", th2);
    ReadAmount(e, "ths", ths);
    ReadAmount(e, "payfix", payfix);
    ReadAmount(e, "pa1", pa1);
    ReadAmount(e, "pa2", pa2);
    ReadAmount(e, "pas", pas);
    // The upper bounds 1, 2 and 1 are the highest choices the three fields define.
    ReadChoice(e, "RvT", 1, RvT);
    ReadChoice(e, "RvN", 2, RvN);
    ReadChoice(e, "RvH", 1, RvH);
    ReadBool(e, "AtP", AtP);
}

bool TORZA_RevoInfo::ReadFromParent(const TXMLItem& parent)
{
    const TXMLItem* e = parent.FindChild("RevoInfo");
    if (!e)
        return false;
    ReadFrom(*e);
    return true;
}

} // namespace orza
