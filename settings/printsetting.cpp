/*
 * Carries the print settings between memory and an XML section through one table that pairs each
 * key with its field. Reading and writing both walk that table, so a field left out of it would be
 * neither saved nor loaded.
 */
#include "printsetting.h"

#include "storage/xmlfind.h"

using XmlKeys::TKey;

std::span<const TKey<TPrintSetting::Fields>> TPrintSetting::Keys()
{
    // Static because the returned span still refers to the array after the call has ended. The
    // strings are part of the file format: after renaming one, the value stored under the old name
    // is no longer found.
    static const TKey<Fields> keys[] = {
        {"HeaderType", &Fields::HeaderType},
        {"FooterType", &Fields::FooterType},
        {"FontName", &Fields::FontName},
        {"FontHeight", &Fields::FontHeight},
        {"FontNameHeader", &Fields::FontNameHeader},
        {"FontHeightHeader", &Fields::FontHeightHeader},
        {"FontNameFooter", &Fields::FontNameFooter},
        {"FontHeightFooter", &Fields::FontHeightFooter},
        {"CustomHeaderText", &Fields::CustomHeaderText},
        {"RightFooterMask", &Fields::RightFooterMask},
        {"TextRowGap", &Fields::TextRowGap},
        {"GraphGapFactorWidth", &Fields::GraphGapFactorWidth},
        {"GraphGapFactorHeight", &Fields::GraphGapFactorHeight},
        {"GraphHowManyCol", &Fields::GraphHowManyCol},
        {"GraphHowManyRow", &Fields::GraphHowManyRow},
        {"TreeLevelIndentSpaceCount", &Fields::TreeLevelIndentSpaceCount},
        {"ShowPrinterDialogBeforePrint", &Fields::ShowPrinterDialogBeforePrint},
        {"PrintPreviewInit", &Fields::PrintPreviewInit},
        {"PrintPreviewMaximalize", &Fields::PrintPreviewMaximalize},
        {"GraphColor", &Fields::GraphColor},
        {"Legend", &Fields::Legend},
        {"Title", &Fields::Title},
        {"TitleX", &Fields::TitleX},
        {"TitleY", &Fields::TitleY},
        {"VerticalGrid", &Fields::VerticalGrid},
        {"HorizontalGrid", &Fields::HorizontalGrid},
    };
    return keys;
}

void TPrintSetting::ReadFromXml(const pugi::xml_node &from, std::string_view section)
{
    const pugi::xml_node element = XmlFind::FindElement(from, section, XmlFind::TNameCase::Exact);
    if (element)
        XmlKeys::ReadKeys(element, Keys(), m_fields);
}

pugi::xml_node TPrintSetting::WriteToXml(pugi::xml_node parent, std::string_view section) const
{
    // The view need not end in a zero byte, which pugixml's C string needs, hence the temporary;
    // pugixml copies the name. An existing section is not replaced, so a second call adds a second
    // one.
    pugi::xml_node element = parent.append_child(std::string(section).c_str());
    XmlKeys::WriteKeys(element, Keys(), m_fields);
    return element;
}
