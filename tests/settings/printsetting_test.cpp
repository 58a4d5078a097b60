// The print settings record: its "Print" section read with the forgiving rules of
// setup.xml, written and read back, and copied.

#include "settings/printsetting.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// A record read from the given document text, searched from its root.
TPrintSetting ReadFrom(const std::string &xml)
{
    pugi::xml_document document;
    EXPECT_TRUE(
        document.load_string(xml.c_str(), pugi::parse_default | pugi::parse_ws_pcdata_single));
    TPrintSetting setting;
    setting.ReadFromXml(document.document_element(), "Print");
    return setting;
}

std::string InPrint(const std::string &keys)
{
    return "<setup><Print>" + keys + "</Print></setup>";
}

} // namespace

TEST(PrintSettingRead, ValueTextsFollowTheForgivingRules)
{
    const struct {
        const char *xml;
        std::function<bool(const TPrintSetting &)> holds;
    } cases[] = {
        // A comma is a decimal mark; a missing key keeps its value.
        {"<FontHeight>4,5</FontHeight>", [](auto &s) { return s.FontHeight() == 4.5; }},
        {"<FontNameFooter>Arial</FontNameFooter>", [](auto &s) { return s.FontHeight() == 3.5; }},
        {"<FontHeight>big</FontHeight>", [](auto &s) { return s.FontHeight() == 3.5; }},
        {"<FontHeightHeader> 1e1 </FontHeightHeader>",
         [](auto &s) { return s.FontHeightHeader() == 10.0; }},
        // Booleans: only the first character, in either case.
        {"<Legend>no</Legend>", [](auto &s) { return !s.Legend(); }},
        {"<Legend>False</Legend>", [](auto &s) { return !s.Legend(); }},
        {"<PrintPreviewMaximalize>yes</PrintPreviewMaximalize>",
         [](auto &s) { return s.PrintPreviewMaximalize(); }},
        {"<PrintPreviewMaximalize>tRUE</PrintPreviewMaximalize>",
         [](auto &s) { return s.PrintPreviewMaximalize(); }},
        {"<Legend>0</Legend>", [](auto &s) { return s.Legend(); }},
        {"<Legend></Legend>", [](auto &s) { return s.Legend(); }},
        {"<Legend> no</Legend>", [](auto &s) { return s.Legend(); }},
        // The 8-bit fields keep the low eight bits of any 32-bit integer.
        {"<HeaderType>258</HeaderType>", [](auto &s) { return s.HeaderType() == 2; }},
        {"<FooterType>-1</FooterType>", [](auto &s) { return s.FooterType() == 255; }},
        {"<RightFooterMask>7</RightFooterMask>", [](auto &s) { return s.RightFooterMask() == 7; }},
        {"<PrintPreviewInit>99999999999</PrintPreviewInit>",
         [](auto &s) { return s.PrintPreviewInit() == 2; }},
        // Integers: signed decimal, blanks around allowed, nothing else.
        {"<TextRowGap> +5 </TextRowGap>", [](auto &s) { return s.TextRowGap() == 5; }},
        {"<GraphHowManyCol>-3</GraphHowManyCol>",
         [](auto &s) { return s.GraphHowManyCol() == -3; }},
        {"<GraphHowManyRow>4.0</GraphHowManyRow>",
         [](auto &s) { return s.GraphHowManyRow() == 4; }},
        {"<GraphHowManyRow>$10</GraphHowManyRow>",
         [](auto &s) { return s.GraphHowManyRow() == 4; }},
        {"<GraphHowManyRow>+-1</GraphHowManyRow>",
         [](auto &s) { return s.GraphHowManyRow() == 4; }},
        {"<GraphHowManyRow>2147483648</GraphHowManyRow>",
         [](auto &s) { return s.GraphHowManyRow() == 4; }},
        // Colours are stored signed; the bits are what counts.
        {"<GraphColor>-1</GraphColor>", [](auto &s) { return s.GraphColor() == 0xFFFFFFFFu; }},
        // Texts are taken as they are, blanks and the empty text included.
        {"<FontName></FontName>", [](auto &s) { return s.FontName().empty(); }},
        {"<FontName> A &amp; B </FontName>", [](auto &s) { return s.FontName() == " A & B "; }},
        {"<CustomHeaderText>\t</CustomHeaderText>",
         [](auto &s) { return s.CustomHeaderText() == "\t"; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.xml);
        EXPECT_TRUE(c.holds(ReadFrom(InPrint(c.xml))));
    }
}

TEST(PrintSettingRead, SectionIsTheFirstOfItsNameInDocumentOrder)
{
    // Nested deeper but earlier in the document wins over a later one nearer the root.
    const TPrintSetting nested =
        ReadFrom("<setup><Other><Print><TextRowGap>7</TextRowGap></Print>"
                 "</Other><Print><TextRowGap>9</TextRowGap></Print></setup>");
    EXPECT_EQ(nested.TextRowGap(), 7);

    // Keys are children of the section only.
    const TPrintSetting grandchild =
        ReadFrom("<setup><Print><X><TextRowGap>7</TextRowGap></X></Print></setup>");
    EXPECT_EQ(grandchild.TextRowGap(), 1);

    // Without the section nothing changes, however the keys stand elsewhere.
    TPrintSetting changed;
    changed.SetFontName("Liberation Mono");
    pugi::xml_document document;
    document.load_string("<setup><TextRowGap>7</TextRowGap><Printer/></setup>");
    changed.ReadFromXml(document.document_element(), "Print");
    EXPECT_EQ(changed.FontName(), "Liberation Mono");
    EXPECT_EQ(changed.TextRowGap(), 1);
}

TEST(PrintSettingWrite, EveryKeyComesBackAsWritten)
{
    TPrintSetting written;
    written.SetHeaderType(0);
    written.SetFooterType(3);
    written.SetFontName("DejaVu Sans Mono");
    written.SetFontHeight(4.25);
    written.SetFontNameHeader("<Head & \"Title\">");
    written.SetFontHeightHeader(12);
    written.SetFontNameFooter("Liberation Serif");
    written.SetFontHeightFooter(2.5);
    written.SetCustomHeaderText("Quarterly report");
    written.SetRightFooterMask(4);
    written.SetTextRowGap(-2);
    written.SetGraphGapFactorWidth(0.25);
    written.SetGraphGapFactorHeight(0.05);
    written.SetGraphHowManyCol(3);
    written.SetGraphHowManyRow(5);
    written.SetTreeLevelIndentSpaceCount(8);
    written.SetShowPrinterDialogBeforePrint(true);
    written.SetPrintPreviewInit(0);
    written.SetPrintPreviewMaximalize(true);
    written.SetGraphColor(RGBColor(245, 71, 106));
    written.SetLegend(false);
    written.SetTitle(false);
    written.SetTitleX(false);
    written.SetTitleY(false);
    written.SetVerticalGrid(false);
    written.SetHorizontalGrid(false);
    ASSERT_NE(written, TPrintSetting());

    pugi::xml_document document;
    pugi::xml_node root = document.append_child("setup");
    const pugi::xml_node section = written.WriteToXml(root, "Print");
    EXPECT_STREQ(section.name(), "Print");
    EXPECT_EQ(section.parent(), root);

    TPrintSetting read;
    read.ReadFromXml(root, "Print");
    EXPECT_EQ(read, written);

    // And the defaults come back over changed values.
    pugi::xml_document defaults;
    TPrintSetting().WriteToXml(defaults.append_child("setup"), "Print");
    read.ReadFromXml(defaults.document_element(), "Print");
    EXPECT_EQ(read, TPrintSetting());
}

TEST(PrintSettingCopy, CopyIsIndependentAndDefaultsRestore)
{
    TPrintSetting source;
    source.SetFontName("Liberation Sans");
    source.SetCustomHeaderText("Header");
    source.SetFontHeight(5);
    source.SetLegend(false);

    TPrintSetting copy;
    source.CopyTo(copy);
    EXPECT_EQ(copy, source);
    copy.SetFontName("Other");
    copy.SetCustomHeaderText("");
    copy.SetLegend(true);
    EXPECT_EQ(source.FontName(), "Liberation Sans");
    EXPECT_EQ(source.CustomHeaderText(), "Header");
    EXPECT_FALSE(source.Legend());

    source.SetDefaults();
    EXPECT_EQ(source, TPrintSetting());
    EXPECT_EQ(source.FontName(), "Courier New");
}
