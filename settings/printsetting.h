#pragma once

#include "core/helpers.h"
#include "storage/xmlkeys.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

// The XML library stays out of this header: its nodes are only named here.
namespace pugi {
class xml_node;
}

// Display names of the print settings' enumerations, by value, in the order the
// print setup dialog offers them.
inline constexpr std::array<std::string_view, 3> HeaderTypeNames = {"No header", "First page only",
                                                                    "All pages"};
inline constexpr std::array<std::string_view, 4> FooterTypeNames = {
    "No footer", "Footer with pages", "Footer without pages", "Pages only"};
// The names of 1 to 4 are at the same time the footer's date-and-time formats.
inline constexpr std::array<std::string_view, 5> RightFooterMaskNames = {
    "No date", "dd.mm.yyyy hh:mm", "dd.mm.yyyy", "yyyy.mm.dd hh:mm", "yyyy.mm.dd"};
inline constexpr std::array<std::string_view, 4> PrintPreviewInitNames = {"No preview", "100 %",
                                                                          "Fit width", "Fit page"};

// Everything a print job can be told. The settings store keeps one as the
// "Print" section of setup.xml; every print job takes a private copy, so that
// changes made from its preview stay with that job. Lengths are millimetres.
//
// The 8-bit fields hold whatever a hand-edited file gave them (the low eight
// bits of it); the print objects decide what a value outside the named ones
// means, so nothing here clamps them.
class TPrintSetting {
public:
    TPrintSetting() = default;

    void SetDefaults() { m_fields = Fields{}; }
    void CopyTo(TPrintSetting &target) const { target.m_fields = m_fields; }

    // Reads the first element named section below from (depth-first); without
    // one nothing changes. Keys missing from the section keep their values.
    void ReadFromXml(const pugi::xml_node &from, std::string_view section);
    // Appends the section with every key to parent and returns it.
    pugi::xml_node WriteToXml(pugi::xml_node parent, std::string_view section) const;

    bool operator==(const TPrintSetting &) const = default;

    // 0 no header, 1 on the first page only, 2 on every page.
    std::uint8_t HeaderType() const { return m_fields.HeaderType; }
    void SetHeaderType(std::uint8_t value) { m_fields.HeaderType = value; }
    // 0 no footer, 1 text, date and page numbers, 2 text and date, 3 page numbers only.
    std::uint8_t FooterType() const { return m_fields.FooterType; }
    void SetFooterType(std::uint8_t value) { m_fields.FooterType = value; }
    // Font of the content: text lines, picture caption, chart captions.
    const std::string &FontName() const { return m_fields.FontName; }
    void SetFontName(std::string value) { m_fields.FontName = std::move(value); }
    double FontHeight() const { return m_fields.FontHeight; }
    void SetFontHeight(double value) { m_fields.FontHeight = value; }
    const std::string &FontNameHeader() const { return m_fields.FontNameHeader; }
    void SetFontNameHeader(std::string value) { m_fields.FontNameHeader = std::move(value); }
    double FontHeightHeader() const { return m_fields.FontHeightHeader; }
    void SetFontHeightHeader(double value) { m_fields.FontHeightHeader = value; }
    // Font of the footer and of the page numbers.
    const std::string &FontNameFooter() const { return m_fields.FontNameFooter; }
    void SetFontNameFooter(std::string value) { m_fields.FontNameFooter = std::move(value); }
    double FontHeightFooter() const { return m_fields.FontHeightFooter; }
    void SetFontHeightFooter(double value) { m_fields.FontHeightFooter = value; }
    // When not empty it replaces the job's caption in the header.
    const std::string &CustomHeaderText() const { return m_fields.CustomHeaderText; }
    void SetCustomHeaderText(std::string value) { m_fields.CustomHeaderText = std::move(value); }
    // Index into RightFooterMaskNames; 0 means no date.
    std::uint8_t RightFooterMask() const { return m_fields.RightFooterMask; }
    void SetRightFooterMask(std::uint8_t value) { m_fields.RightFooterMask = value; }
    // Gap between text rows and around the header and footer rules.
    std::int32_t TextRowGap() const { return m_fields.TextRowGap; }
    void SetTextRowGap(std::int32_t value) { m_fields.TextRowGap = value; }
    // Gaps between charts as fractions of the page's width and height.
    double GraphGapFactorWidth() const { return m_fields.GraphGapFactorWidth; }
    void SetGraphGapFactorWidth(double value) { m_fields.GraphGapFactorWidth = value; }
    double GraphGapFactorHeight() const { return m_fields.GraphGapFactorHeight; }
    void SetGraphGapFactorHeight(double value) { m_fields.GraphGapFactorHeight = value; }
    std::int32_t GraphHowManyCol() const { return m_fields.GraphHowManyCol; }
    void SetGraphHowManyCol(std::int32_t value) { m_fields.GraphHowManyCol = value; }
    std::int32_t GraphHowManyRow() const { return m_fields.GraphHowManyRow; }
    void SetGraphHowManyRow(std::int32_t value) { m_fields.GraphHowManyRow = value; }
    // Kept and edited; no print object reads it.
    std::int32_t TreeLevelIndentSpaceCount() const { return m_fields.TreeLevelIndentSpaceCount; }
    void SetTreeLevelIndentSpaceCount(std::int32_t value)
    {
        m_fields.TreeLevelIndentSpaceCount = value;
    }
    bool ShowPrinterDialogBeforePrint() const { return m_fields.ShowPrinterDialogBeforePrint; }
    void SetShowPrinterDialogBeforePrint(bool value)
    {
        m_fields.ShowPrinterDialogBeforePrint = value;
    }
    // 0 print without preview; else the preview's zoom: 1 100 %, 2 page width, 3 whole page.
    std::uint8_t PrintPreviewInit() const { return m_fields.PrintPreviewInit; }
    void SetPrintPreviewInit(std::uint8_t value) { m_fields.PrintPreviewInit = value; }
    bool PrintPreviewMaximalize() const { return m_fields.PrintPreviewMaximalize; }
    void SetPrintPreviewMaximalize(bool value) { m_fields.PrintPreviewMaximalize = value; }
    // Background of every printed chart.
    TColor GraphColor() const { return m_fields.GraphColor; }
    void SetGraphColor(TColor value) { m_fields.GraphColor = value; }
    // What printed charts keep visible.
    bool Legend() const { return m_fields.Legend; }
    void SetLegend(bool value) { m_fields.Legend = value; }
    bool Title() const { return m_fields.Title; }
    void SetTitle(bool value) { m_fields.Title = value; }
    bool TitleX() const { return m_fields.TitleX; }
    void SetTitleX(bool value) { m_fields.TitleX = value; }
    bool TitleY() const { return m_fields.TitleY; }
    void SetTitleY(bool value) { m_fields.TitleY = value; }
    bool VerticalGrid() const { return m_fields.VerticalGrid; }
    void SetVerticalGrid(bool value) { m_fields.VerticalGrid = value; }
    bool HorizontalGrid() const { return m_fields.HorizontalGrid; }
    void SetHorizontalGrid(bool value) { m_fields.HorizontalGrid = value; }

private:
    // The values with their defaults, named after their keys.
    struct Fields {
        std::uint8_t HeaderType = 2;
        std::uint8_t FooterType = 1;
        std::string FontName = "Courier New";
        double FontHeight = 3.5;
        std::string FontNameHeader = "Arial";
        double FontHeightHeader = 7.0;
        std::string FontNameFooter = "Arial";
        double FontHeightFooter = 3.0;
        std::string CustomHeaderText;
        std::uint8_t RightFooterMask = 1;
        std::int32_t TextRowGap = 1;
        double GraphGapFactorWidth = 0.1;
        double GraphGapFactorHeight = 0.1;
        std::int32_t GraphHowManyCol = 2;
        std::int32_t GraphHowManyRow = 4;
        std::int32_t TreeLevelIndentSpaceCount = 2;
        bool ShowPrinterDialogBeforePrint = false;
        std::uint8_t PrintPreviewInit = 2;
        bool PrintPreviewMaximalize = false;
        TColor GraphColor = RGBColor(255, 255, 255);
        bool Legend = true;
        bool Title = true;
        bool TitleX = true;
        bool TitleY = true;
        bool VerticalGrid = true;
        bool HorizontalGrid = true;

        bool operator==(const Fields &) const = default;
    };

    // The keys of the section in the order they are written.
    static std::span<const XmlKeys::TKey<Fields>> Keys();

    Fields m_fields;
};

// The texts common to every print job. Its caller fills it (partly through the
// settings store's FillPrintCommon) and the print manager copies it into the
// job's print object.
struct TRecCommonPrintObject {
    // Given to the printer.
    std::string DocumentTitle;
    // Header text, unless the print settings' CustomHeaderText replaces it.
    std::string HeaderCaption;
    // Left end of the footer.
    std::string FooterText = "---";
    // Whether the items of a chart grid show their captions.
    bool ShowCaptions = true;
    // Where the preview first offers to save a page. The print manager starts it
    // at the program folder, which this library does not know.
    std::string SaveFolder;
};
