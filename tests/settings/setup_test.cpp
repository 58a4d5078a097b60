// The settings store and its file setup.xml: the exact text it writes, every key
// read back, the forgiving reading of hand-edited values, unreadable files kept
// aside, and a failed save that leaves the old file alone.

#include "settings_test_support.h"

#include "filesizelimit.h"

#include "core/constants.h"
#include "settings/setup.h"

#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <locale>
#include <optional>
#include <regex>
#include <string>

namespace {

// Replaces from left to right and resumes behind the inserted text. That matters where to contains
// from: turning "\n" into "\r\n" would otherwise find the same line feed again and never finish.
// from must not be empty, since an empty text is found at any position and the loop would not end.
std::string Replace(std::string text, const std::string &from, const std::string &to)
{
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The file as written by a save, with the program folder for @F@, a TAB for @TAB@
// and CR LF line ends.
std::string FileText(const std::string &lines, const std::string &folder)
{
    std::string text = Replace(lines, "@F@", folder);
    text = Replace(text, "@NOTICE@", std::string(NoticeText));
    // "@VERSION@" does not match inside "@VERSION_INT@", because the closing @ is part of the
    // search text, so the order of these two replacements does not matter.
    text = Replace(text, "@VERSION@", std::string(VersionText));
    text = Replace(text, "@VERSION_INT@", std::to_string(VersionNumber));
    text = Replace(text, "@TAB@", "\t");
    // The raw string literals hold bare line feeds, while the saved file is expected with CR LF.
    // WriteFile and ReadFile work in binary mode, so the comparison sees both bytes.
    return Replace(text, "\n", "\r\n");
}

// The file's text with the moment of writing masked, after checking its form.
std::string Masked(const std::string &text)
{
    const std::size_t begin = text.find("<Created>");
    const std::size_t end = text.find("</Created>");
    // Without the element the text goes back unmasked. It then differs from an expected text that
    // has the "*" in place, and the comparison shows what was written instead.
    if (begin == std::string::npos || end == std::string::npos)
        return text;
    // The 9 is the length of "<Created>", so the piece begins right behind the opening tag and
    // stops before the closing one.
    const std::string created = text.substr(begin + 9, end - begin - 9);
    // A moment in the wrong form is reported here, but the masking goes on, so the comparison of
    // the remaining text still gives its own result. The form asks for three digits of
    // milliseconds and ends in Z or in an offset such as +01:00.
    EXPECT_TRUE(std::regex_match(
        created, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(Z|[+-]\d\d:\d\d))")))
        << created;
    return text.substr(0, begin + 9) + "*" + text.substr(end);
}

// A template for FileText(), to be compared with text that went through Masked(), hence the "*" in
// Created. It has no RecentProjects element, because an empty list writes none. An empty value
// such as CustomHeaderText is expected as an opening and a closing tag, not as a self-closing one.
// A new key in the store needs its line here and in ChangedFile, in the order of writing.
const std::string DefaultFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<setup>
  <Header Setup_type="Global" Version="@VERSION@" Version_Int="@VERSION_INT@">
    <Copyright>@NOTICE@</Copyright>
    <Created>*</Created>
  </Header>
  <App>
    <OpenPath>@F@</OpenPath>
    <SavePath>@F@</SavePath>
    <SavePathImage>@F@</SavePathImage>
    <SavePathOthers>@F@</SavePathOthers>
    <BackupExistingSaveFile>True</BackupExistingSaveFile>
    <UpdateAfterStart>False</UpdateAfterStart>
    <RecoveryCopies>True</RecoveryCopies>
    <RecoveryInterval>60</RecoveryInterval>
  </App>
  <Matrix>
    <InitRowsCount>3</InitRowsCount>
    <InitColsCount>3</InitColsCount>
    <DeleteFrameQuestion>True</DeleteFrameQuestion>
    <FractionQuestion>True</FractionQuestion>
    <RealFractionMode>0</RealFractionMode>
    <DecimalNumberCount>4</DecimalNumberCount>
    <RecomputeAutomatically>False</RecomputeAutomatically>
  </Matrix>
  <Data>
    <ClearDeleteQuestion>True</ClearDeleteQuestion>
    <WizardConstantValue>1</WizardConstantValue>
    <WizardSequentialValueFrom>1</WizardSequentialValueFrom>
    <ColumnAlignment>1</ColumnAlignment>
  </Data>
  <TextImport>
    <NullValue>&lt;null&gt;</NullValue>
    <FirstRowAreNames>True</FirstRowAreNames>
    <SkipEmptyLines>True</SkipEmptyLines>
    <FixLength>False</FixLength>
    <Separator>;</Separator>
    <Delimiter>"</Delimiter>
    <SaveLastLoadPath>True</SaveLastLoadPath>
    <ExcelFirstRowAreNames>False</ExcelFirstRowAreNames>
    <ExcelProvider>Microsoft.Jet.OLEDB.4.0</ExcelProvider>
    <ExcelProvider2010>Microsoft.ACE.OLEDB.12.0</ExcelProvider2010>
    <ExcelExtended>Excel 8.0</ExcelExtended>
    <ExcelExtended2010>Excel 12.0 Xml</ExcelExtended2010>
  </TextImport>
  <Export>
    <RewriteQuestion>True</RewriteQuestion>
    <FileName>export.txt</FileName>
    <Graph_ChangeSaveColor>True</Graph_ChangeSaveColor>
    <Graph_SaveColor>16777215</Graph_SaveColor>
  </Export>
  <Print>
    <HeaderType>2</HeaderType>
    <FooterType>1</FooterType>
    <FontName>Courier New</FontName>
    <FontHeight>3.5</FontHeight>
    <FontNameHeader>Arial</FontNameHeader>
    <FontHeightHeader>7</FontHeightHeader>
    <FontNameFooter>Arial</FontNameFooter>
    <FontHeightFooter>3</FontHeightFooter>
    <CustomHeaderText></CustomHeaderText>
    <RightFooterMask>1</RightFooterMask>
    <TextRowGap>1</TextRowGap>
    <GraphGapFactorWidth>0.1</GraphGapFactorWidth>
    <GraphGapFactorHeight>0.1</GraphGapFactorHeight>
    <GraphHowManyCol>2</GraphHowManyCol>
    <GraphHowManyRow>4</GraphHowManyRow>
    <TreeLevelIndentSpaceCount>2</TreeLevelIndentSpaceCount>
    <ShowPrinterDialogBeforePrint>False</ShowPrinterDialogBeforePrint>
    <PrintPreviewInit>2</PrintPreviewInit>
    <PrintPreviewMaximalize>False</PrintPreviewMaximalize>
    <GraphColor>16777215</GraphColor>
    <Legend>True</Legend>
    <Title>True</Title>
    <TitleX>True</TitleX>
    <TitleY>True</TitleY>
    <VerticalGrid>True</VerticalGrid>
    <HorizontalGrid>True</HorizontalGrid>
  </Print>
</setup>
)";

// Every key away from its default, in the form a save writes it.
const std::string ChangedFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<setup>
  <Header Setup_type="Global" Version="@VERSION@" Version_Int="@VERSION_INT@">
    <Copyright>@NOTICE@</Copyright>
    <Created>*</Created>
  </Header>
  <App>
    <OpenPath>/home/Ann/Projects/</OpenPath>
    <SavePath>/home/Ann/Saved Projects/</SavePath>
    <SavePathImage>/home/Ann/Bilder/Größe/</SavePathImage>
    <SavePathOthers></SavePathOthers>
    <BackupExistingSaveFile>False</BackupExistingSaveFile>
    <UpdateAfterStart>True</UpdateAfterStart>
    <RecoveryCopies>False</RecoveryCopies>
    <RecoveryInterval>300</RecoveryInterval>
  </App>
  <Matrix>
    <InitRowsCount>12</InitRowsCount>
    <InitColsCount>-7</InitColsCount>
    <DeleteFrameQuestion>False</DeleteFrameQuestion>
    <FractionQuestion>False</FractionQuestion>
    <RealFractionMode>1</RealFractionMode>
    <DecimalNumberCount>9</DecimalNumberCount>
    <RecomputeAutomatically>True</RecomputeAutomatically>
  </Matrix>
  <Data>
    <ClearDeleteQuestion>False</ClearDeleteQuestion>
    <WizardConstantValue>-0.125</WizardConstantValue>
    <WizardSequentialValueFrom>1234567.25</WizardSequentialValueFrom>
    <ColumnAlignment>255</ColumnAlignment>
  </Data>
  <TextImport>
    <NullValue>&lt;none &amp; nothing&gt;</NullValue>
    <FirstRowAreNames>False</FirstRowAreNames>
    <SkipEmptyLines>False</SkipEmptyLines>
    <FixLength>True</FixLength>
    <Separator>@TAB@</Separator>
    <Delimiter>'</Delimiter>
    <SaveLastLoadPath>False</SaveLastLoadPath>
    <ExcelFirstRowAreNames>True</ExcelFirstRowAreNames>
    <ExcelProvider>P1</ExcelProvider>
    <ExcelProvider2010>P2</ExcelProvider2010>
    <ExcelExtended>E1</ExcelExtended>
    <ExcelExtended2010> E2 </ExcelExtended2010>
  </TextImport>
  <Export>
    <RewriteQuestion>False</RewriteQuestion>
    <FileName>Export.CSV</FileName>
    <Graph_ChangeSaveColor>False</Graph_ChangeSaveColor>
    <Graph_SaveColor>-16777201</Graph_SaveColor>
  </Export>
  <Print>
    <HeaderType>0</HeaderType>
    <FooterType>3</FooterType>
    <FontName>DejaVu Sans Mono</FontName>
    <FontHeight>4.25</FontHeight>
    <FontNameHeader>Liberation Sans</FontNameHeader>
    <FontHeightHeader>12</FontHeightHeader>
    <FontNameFooter>Liberation Serif</FontNameFooter>
    <FontHeightFooter>1e-07</FontHeightFooter>
    <CustomHeaderText>Report "Q1"</CustomHeaderText>
    <RightFooterMask>4</RightFooterMask>
    <TextRowGap>0</TextRowGap>
    <GraphGapFactorWidth>0.25</GraphGapFactorWidth>
    <GraphGapFactorHeight>0.05</GraphGapFactorHeight>
    <GraphHowManyCol>3</GraphHowManyCol>
    <GraphHowManyRow>5</GraphHowManyRow>
    <TreeLevelIndentSpaceCount>8</TreeLevelIndentSpaceCount>
    <ShowPrinterDialogBeforePrint>True</ShowPrinterDialogBeforePrint>
    <PrintPreviewInit>0</PrintPreviewInit>
    <PrintPreviewMaximalize>True</PrintPreviewMaximalize>
    <GraphColor>6899701</GraphColor>
    <Legend>False</Legend>
    <Title>False</Title>
    <TitleX>False</TitleX>
    <TitleY>False</TitleY>
    <VerticalGrid>False</VerticalGrid>
    <HorizontalGrid>False</HorizontalGrid>
  </Print>
  <RecentProjects Count="2">
    <Recent_0>@F@Projects/First.qrv</Recent_0>
    <Recent_1>@F@second project.QRV</Recent_1>
  </RecentProjects>
</setup>
)";

// Commas for decimal marks, as some users' locales have them, for as long as
// the guard lives.
struct CommaDecimals : std::numpunct<char> {
    // The other members keep the behaviour of std::numpunct, which groups no thousands, so the
    // decimal mark is all that differs from the classic locale.
    char do_decimal_point() const override { return ','; }
};
// The global locale belongs to the whole process, so the destructor has to put the old one back,
// or the tests that run later in the same process would work with commas too.
class CommaLocale {
public:
    // std::locale::global returns the locale it replaces, so one call both installs the new one
    // and yields the one to restore. The facet made with new is reference-counted and is deleted
    // by the last locale that holds it.
    CommaLocale()
        : m_previous(std::locale::global(std::locale(std::locale::classic(), new CommaDecimals)))
    {}
    ~CommaLocale() { std::locale::global(m_previous); }

private:
    std::locale m_previous;
};

} // namespace

using SetupFile = SettingsTest;

TEST_F(SetupFile, DefaultsAreWrittenInTheFileFormAndReadBack)
{
    const TSetup defaults(Folder());
    TVariable recent;
    // The list is empty here, so setup.xml gets no RecentProjects element. The last check of this
    // test depends on that.
    ASSERT_TRUE(defaults.Save(recent));
    EXPECT_EQ(Masked(ReadFile("setup.xml")), FileText(DefaultFile, Folder()));
    // The name with .tmp belongs to the file a save goes through; after a successful save it must
    // be gone.
    EXPECT_FALSE(std::filesystem::exists(PathOf("setup.xml.tmp")));

    // Read over a store whose every value differs, the defaults come back,
    // print defaults included.
    std::filesystem::create_directory(PathOf("Projects"));
    // Reading takes recent projects only if their files exist. Without these two files the list
    // would stay empty and the count of 2 at the end could not come out.
    WriteFile("Projects/First.qrv", "");
    WriteFile("second project.QRV", "");
    WriteFile("changed.xml", FileText(ChangedFile, Folder()));
    TSetup setup(Folder());
    // The changed values come from a second file name, so the setup.xml saved above stays as it is
    // and can be loaded afterwards.
    setup.SetSetupFileName("changed.xml");
    ASSERT_TRUE(setup.Load(recent));
    // This guards the test itself: if the changed file left the store at its defaults, the
    // comparisons after the second load would pass without showing anything.
    ASSERT_NE(setup, defaults);
    ASSERT_NE(setup.PrintSetting(), defaults.PrintSetting());
    setup.SetSetupFileName("setup.xml");
    ASSERT_TRUE(setup.Load(recent));
    EXPECT_EQ(setup, defaults);
    EXPECT_EQ(setup.PrintSetting(), TPrintSetting());
    EXPECT_EQ(recent.Count(), 2) << "a file without recent projects leaves the list alone";
}

TEST_F(SetupFile, EveryKeyIsReadAndWrittenBackUnchanged)
{
    std::filesystem::create_directory(PathOf("Projects"));
    WriteFile("Projects/First.qrv", "");
    WriteFile("second project.QRV", "");
    // Created holds a plain "*" in this file and the load still has to succeed. The same text then
    // serves as the expected result after saving, where Masked() puts the "*" back.
    const std::string changed = FileText(ChangedFile, Folder());
    WriteFile("setup.xml", changed);

    TSetup setup(Folder());
    TVariable recent;
    ASSERT_TRUE(setup.Load(recent));
    // A few values as the program sees them; the saved text shows all of them.
    EXPECT_EQ(setup.SavePathImage(), "/home/Ann/Bilder/Größe/");
    EXPECT_EQ(setup.InitColsCount(), -7);
    EXPECT_EQ(setup.RealFractionMode(), 1);
    EXPECT_TRUE(setup.RecomputeAutomatically());
    EXPECT_FALSE(setup.RecoveryCopies());
    EXPECT_EQ(setup.RecoveryInterval(), 300);
    // This value has nine significant digits, more than the six a stream writes by default, so a
    // loss of precision would show. Its fraction .25 is exact in binary, which makes the
    // comparison with == sound.
    EXPECT_EQ(setup.WizardSequentialValueFrom(), 1234567.25);
    EXPECT_EQ(setup.NullValue(), "<none & nothing>");
    EXPECT_EQ(setup.Separator(), "\t");
    // The file holds the colour as a signed 32-bit number: -16777201 + 4294967296 = 4278190095,
    // which is 0xFF00000F.
    EXPECT_EQ(setup.Graph_SaveColor(), 0xFF00000Fu);
    EXPECT_EQ(setup.PrintSetting().CustomHeaderText(), "Report \"Q1\"");
    // Red is in the lowest byte: 245 + 71 * 256 + 105 * 65536 = 6899701, the number in the file.
    EXPECT_EQ(setup.PrintSetting().GraphColor(), RGBColor(245, 71, 105));
    ASSERT_EQ(recent.Count(), 2);
    // Recent_0 ends up at the top of the list, although reading visits the highest index first,
    // because each path added goes in above the earlier ones.
    EXPECT_EQ(recent.GetValue(0).text(), Folder() + "Projects/First.qrv");

    // With the loaded file removed, the text compared below can only come from the save.
    std::filesystem::remove(PathOf("setup.xml"));
    ASSERT_TRUE(setup.Save(recent));
    EXPECT_EQ(Masked(ReadFile("setup.xml")), changed);
}

// Every digit a value has is kept: the shortest text that reads back as it.
TEST_F(SetupFile, RealsReadBackExactlyWithAFullStopInAnyLocale)
{
    // The guard is declared before the loop and lives to the end of the test, so each store is
    // built and saved while commas are in force.
    const CommaLocale commas;
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {1.0, "1"},
        {0.1, "0.1"},
        {2.5, "2.5"},
        {-3.0, "-3"},
        {1234567.0, "1234567"},
        {3.14159265358979, "3.14159265358979"},
        {123456.0, "123456"},
        {0.0001234567, "0.0001234567"},
        {1e-7, "1e-07"},
        {1e300, "1e+300"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        TSetup setup(Folder());
        setup.SetWizardConstantValue(c.value);
        ASSERT_TRUE(setup.Save(TVariable()));
        // The closing tag is part of the search text, so the value has to match to its end: "1" is
        // not satisfied by "1.0" or "1.5".
        const std::string expected =
            std::string("<WizardConstantValue>") + c.text + "</WizardConstantValue>";
        EXPECT_NE(ReadFile("setup.xml").find(expected), std::string::npos);
    }
}

TEST_F(SetupFile, HandEditedValuesAreReadForgivingly)
{
    const struct {
        const char *name;
        const char *xml;
        // Sets a starting value where the default would hide the result. DeleteFrameQuestion is
        // True by default, so "yes" is read over False. "3x" is read over 5, because a reader that
        // took the leading 3 would otherwise give the default of 3 and look right. An empty
        // function means the defaults will do.
        std::function<void(TSetup &)> prepare;
        // The condition on the store after loading. For the low eight bits, for example, 257 = 256
        // + 1, so RealFractionMode has to be 1.
        std::function<bool(const TSetup &)> holds;
    } cases[] = {
        {"yes is true",
         "<setup><Matrix><DeleteFrameQuestion>yes</DeleteFrameQuestion></Matrix></setup>",
         [](TSetup &s) { s.SetDeleteFrameQuestion(false); },
         [](const TSetup &s) { return s.DeleteFrameQuestion(); }},
        {"no is false",
         "<setup><Matrix><DeleteFrameQuestion>no</DeleteFrameQuestion></Matrix></setup>",
         {},
         [](const TSetup &s) { return !s.DeleteFrameQuestion(); }},
        {"1 is no boolean",
         "<setup><Matrix><DeleteFrameQuestion>1</DeleteFrameQuestion></Matrix></setup>",
         [](TSetup &s) { s.SetDeleteFrameQuestion(false); },
         [](const TSetup &s) { return !s.DeleteFrameQuestion(); }},
        {"comma in a real",
         "<setup><Data><WizardConstantValue>2,5</WizardConstantValue></Data></setup>",
         {},
         [](const TSetup &s) { return s.WizardConstantValue() == 2.5; }},
        {"low eight bits",
         "<setup><Matrix><RealFractionMode>257</RealFractionMode></Matrix></setup>",
         {},
         [](const TSetup &s) { return s.RealFractionMode() == 1; }},
        {"no integer", "<setup><Matrix><InitRowsCount>3x</InitRowsCount></Matrix></setup>",
         [](TSetup &s) { s.SetInitRowsCount(5); },
         [](const TSetup &s) { return s.InitRowsCount() == 5; }},
        {"empty text",
         "<setup><TextImport><NullValue/></TextImport></setup>",
         {},
         [](const TSetup &s) { return s.NullValue().empty(); }},
        {"first section in document order",
         "<setup><Old><Matrix><InitRowsCount>7</InitRowsCount></Matrix></Old>"
         "<Matrix><InitRowsCount>9</InitRowsCount></Matrix></setup>",
         {},
         [](const TSetup &s) { return s.InitRowsCount() == 7; }},
        {"key outside its section",
         "<setup><App><InitRowsCount>7</InitRowsCount></App></setup>",
         {},
         [](const TSetup &s) { return s.InitRowsCount() == 3; }},
        {"missing keys keep their values", "<setup><App/><Matrix/><Print/></setup>",
         [](TSetup &s) {
             s.SetOpenPath("/data/");
             s.PrintSetting().SetFontName("Mono");
         },
         [](const TSetup &s) {
             return s.OpenPath() == "/data/" && s.PrintSetting().FontName() == "Mono";
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile("setup.xml", c.xml);
        TSetup setup(Folder());
        // Calling an empty std::function throws std::bad_function_call, so the cases written with
        // {} have to be skipped here.
        if (c.prepare)
            c.prepare(setup);
        TVariable recent;
        // A value that cannot be used does not make the load fail. It leaves its setting as it
        // was, and Load() still returns true, since the file itself could be read.
        ASSERT_TRUE(setup.Load(recent));
        EXPECT_TRUE(c.holds(setup));
    }

    // A bare root gives exactly the defaults and leaves the recent list alone.
    WriteFile("setup.xml", "<setup/>");
    TSetup setup(Folder());
    TVariable recent;
    recent.Add("/somewhere/project.qrv");
    ASSERT_TRUE(setup.Load(recent));
    EXPECT_EQ(setup, TSetup(Folder()));
    EXPECT_EQ(recent.Count(), 1);
}

TEST_F(SetupFile, NoFileKeepsTheCurrentValuesSilently)
{
    TSetup setup(Folder());
    // 8 differs from the default of 3, so a load that fell back to the defaults would be noticed.
    setup.SetInitRowsCount(8);
    TVariable recent;
    // That nothing is shown is checked by the fixture: TearDown() fails the test for a message
    // that was not taken.
    EXPECT_FALSE(setup.Load(recent));
    EXPECT_EQ(setup.InitRowsCount(), 8);
}

TEST_F(SetupFile, UnreadableFileIsKeptAsideAndDefaultsAreUsed)
{
    // Well-formed XML whose comment holds 4 * 1024 * 1024 = 4194304 blanks, so its size is the
    // reason for refusing it. The section stands before the comment, so values taken from the
    // beginning of the file would be noticed.
    const std::string huge = "<setup><Matrix><InitRowsCount>7</InitRowsCount></Matrix><!--" +
                             std::string(4 * 1024 * 1024, ' ') + "--></setup>";
    // Where a case carries a row count, it is 7 and not the default of 3, so a store filled before
    // the error was found would differ from a fresh one.
    const struct {
        const char *name;
        std::string bytes;
    } cases[] = {
        {"malformed", "<setup><Matrix><InitRowsCount>7</InitRowsCount></Matrix>"},
        {"not XML", "InitRowsCount=7\n"},
        {"empty", ""},
        {"DOCTYPE", "<!DOCTYPE setup [<!ENTITY seven \"7\">]>"
                    "<setup><Matrix><InitRowsCount>&seven;</InitRowsCount></Matrix></setup>"},
        {"two roots", "<setup><Matrix><InitRowsCount>7</InitRowsCount></Matrix></setup><setup/>"},
        {"huge", huge},
    };
    const std::string path = Folder() + "setup.xml";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile("setup.xml", c.bytes);
        // Written anew for each case, so that every round has an older copy to replace.
        WriteFile("setup.xml.bad", "an older copy");
        TSetup setup(Folder());
        TVariable recent;
        recent.Add("/kept.qrv");
        EXPECT_FALSE(setup.Load(recent));
        EXPECT_EQ(setup, TSetup(Folder()));
        EXPECT_EQ(recent.Count(), 1);
        // Comparing inside EXPECT_TRUE keeps a failure from printing both texts, which for the
        // huge case are over four megabytes each.
        EXPECT_TRUE(ReadFile("setup.xml.bad") == c.bytes) << "the copy replaces the older one";

        // Taking the messages also empties the recorder. It has to happen in each round, or the
        // next one would count this message as well.
        const std::vector<std::string> shown = TakeMessages();
        // An ASSERT, because the lines below read shown[0], which must not be touched when the
        // list is empty.
        ASSERT_EQ(shown.size(), 1u);
        // rfind with position 0 can match only at the start, so this means "begins with". The
        // reason in the brackets differs from case to case and is left out of the check.
        EXPECT_EQ(shown[0].rfind("The settings file " + path + " could not be read (", 0), 0u)
            << shown[0];
        EXPECT_NE(shown[0].find(" kept as " + path + ".bad; the default settings are used."),
                  std::string::npos)
            << shown[0];

        // The next save writes a good file and leaves the copy alone.
        ASSERT_TRUE(setup.Save(recent));
        // No message may come with this load. One left over would be counted in the next round or
        // reported by TearDown().
        EXPECT_TRUE(setup.Load(recent));
        EXPECT_TRUE(ReadFile("setup.xml.bad") == c.bytes);
    }
}

TEST_F(SetupFile, CopyThatCannotBeKeptIsReported)
{
    WriteFile("setup.xml", "<setup>");
    // A directory with something in it occupies the name of the copy. A file cannot be renamed
    // over it, and it cannot be removed like an empty directory, so keeping the copy has to fail.
    std::filesystem::create_directories(PathOf("setup.xml.bad/inside"));
    TSetup setup(Folder());
    TVariable recent;
    EXPECT_FALSE(setup.Load(recent));
    const std::vector<std::string> shown = TakeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("could not be kept as " + Folder() + "setup.xml.bad ("),
              std::string::npos)
        << shown[0];
    // Failing to keep the copy does not change the outcome for the store: the load still ends with
    // the defaults, and both facts stand in one message.
    EXPECT_NE(shown[0].find("the default settings are used."), std::string::npos) << shown[0];
}

// What a failed save must leave behind: the old file as it was, no temporary
// file, and one message with the error's text.
class FailedSave : public SettingsTest {
protected:
    // Expects that setup.xml already holds Old and that the obstacle is in place when it is
    // called. error is the system's text for the failure, without the full stop, which is added
    // here.
    void SaveFailsWith(const std::string &error)
    {
        TSetup setup(Folder());
        // 9 differs from the 7 in Old, so a save that reached the file in spite of the error would
        // change its text.
        setup.SetInitRowsCount(9);
        EXPECT_FALSE(setup.Save(TVariable()));
        EXPECT_EQ(ReadFile("setup.xml"), Old);
        // Comparing the whole list demands exactly one message, and taking it keeps TearDown()
        // from reporting it.
        EXPECT_EQ(TakeMessages(), std::vector<std::string>{"The settings could not be saved to " +
                                                           Folder() + "setup.xml: " + error + "."});
    }

    const std::string Old = "<setup><Matrix><InitRowsCount>7</InitRowsCount></Matrix></setup>";
};

TEST_F(FailedSave, TemporaryFileThatCannotBeWritten)
{
    // Written before the limit is set, because Old is longer than 16 bytes and this write has to
    // go through whole.
    WriteFile("setup.xml", Old);
    {
        // The inner block ends the life of this object right after the save, so the checks that
        // follow run without it.
        TFileSizeLimit diskFull(16);
        SaveFailsWith("File too large");
    }
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(PathOf("")))
        names.push_back(entry.path().filename().string());
    // setup.xml as the sole entry shows that no temporary file stayed behind, whatever its name.
    // With one expected name the unspecified order of a directory listing does not matter.
    EXPECT_EQ(names, std::vector<std::string>{"setup.xml"});
}

TEST_F(FailedSave, WriteProtectedProgramFolder)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "running as root, where a write-protected folder takes writes";
    // This has to come before the permissions change, after which no file can be created in the
    // folder.
    WriteFile("setup.xml", Old);
    // Called without an option, this replaces all permissions. Read and execute remain, so the old
    // file can still be opened for the comparison, while creating a file beside it is refused.
    // TearDown() gives the owner's rights back before it deletes the folder.
    std::filesystem::permissions(PathOf(""), std::filesystem::perms::owner_read |
                                                 std::filesystem::perms::owner_exec);
    SaveFailsWith("Permission denied");
}

using SetupValues = SettingsTest;

TEST_F(SetupValues, ProgramFolderIsEveryDefaultFolder)
{
    // Given without the final separator, which the store adds itself; the other tests pass
    // Folder(), which already ends in one.
    const TSetup setup("/opt/quorvel");
    EXPECT_EQ(setup.ProgramFolder(), "/opt/quorvel/");
    EXPECT_EQ(setup.SetupFilePath(), "/opt/quorvel/setup.xml");
    for (const std::string &folder :
         {setup.OpenPath(), setup.SavePath(), setup.SavePathImage(), setup.SavePathOthers()})
        EXPECT_EQ(folder, "/opt/quorvel/");
}

// Installed under /usr the program writes nothing beside itself: setup.xml
// goes to the user's configuration folder and the default folders are the
// user's home; the settings beside the program (an administrator's) are read
// until the user has their own.
TEST_F(SetupValues, AnInstalledProgramKeepsItsSettingsWithTheUser)
{
    // Sets a variable for the length of a scope and puts the former state back, so later tests in
    // this process see the environment they started with.
    struct TEnvironment {
        std::string name;
        // Empty when the variable was not set at all, which is different from being set to an
        // empty text: the destructor unsets it in the first case and restores the empty text in
        // the second.
        std::optional<std::string> kept;
        TEnvironment(std::string n, const std::string &value) : name(std::move(n))
        {
            // The old value is copied before setenv runs, because the pointer from getenv may no
            // longer be valid after the variable changes.
            if (const char *old = std::getenv(name.c_str()))
                kept = old;
            setenv(name.c_str(), value.c_str(), 1);
        }
        ~TEnvironment() { kept ? setenv(name.c_str(), kept->c_str(), 1) : unsetenv(name.c_str()); }
    };
    // Both variables point into the test's own temporary folder, so the real user's configuration
    // is neither read nor written, and TearDown() removes what the save creates. They are set
    // before the first store is made and outlast all of them.
    const TEnvironment config("XDG_CONFIG_HOME", Folder() + "config");
    const TEnvironment home("HOME", Folder() + "home");
    const std::string installed = "/usr/lib/quorvel-calculator";

    TSetup setup(installed);
    EXPECT_FALSE(setup.ProgramFolderWritable());
    EXPECT_EQ(setup.ProgramFolder(), installed + "/");
    EXPECT_EQ(setup.SetupFilePath(), Folder() + "config/quorvel-calculator/setup.xml");
    for (const std::string &folder :
         {setup.OpenPath(), setup.SavePath(), setup.SavePathImage(), setup.SavePathOthers()})
        EXPECT_EQ(folder, Folder() + "home/");

    TVariable recent;
    TSetup nothingYet(installed);
    // Nothing has been saved for this user yet, so this is the case of a missing file: false, and
    // no message.
    EXPECT_FALSE(nothingYet.Load(recent));
    // 2 differs from the default of 1. Otherwise the comparison after loading would also hold for
    // a store that had read nothing.
    setup.SetColumnAlignment(2);
    ASSERT_TRUE(setup.Save(recent)); // the user's folder is made
    TSetup again(installed);
    ASSERT_TRUE(again.Load(recent));
    EXPECT_EQ(again, setup);

    // A copy the user unpacked writes beside itself, as always.
    EXPECT_TRUE(TSetup(Folder()).ProgramFolderWritable());
}

TEST_F(SetupValues, CopyToTakesEverySettingButTheFileName)
{
    TSetup source(Folder());
    source.SetSetupFileName("other.xml");
    source.SetOpenPath("/projects/");
    source.SetColumnAlignment(2);
    source.PrintSetting().SetFontName("Liberation Mono");

    TSetup target("/elsewhere/");
    source.CopyTo(target);
    // Equality leaves out the file name and the program folder: the source has "other.xml" and the
    // test folder, the target "setup.xml" and "/elsewhere/", and they still compare equal. These
    // two are therefore checked on their own below.
    EXPECT_EQ(target, source);
    EXPECT_EQ(target.SetupFileName(), "setup.xml");
    EXPECT_EQ(target.ProgramFolder(), "/elsewhere/");
    // Changes the copy's print record to show that the two stores do not share it.
    target.PrintSetting().SetFontName("Changed");
    EXPECT_EQ(source.PrintSetting().FontName(), "Liberation Mono");

    // Defaults come back, the file name stays.
    source.SetDefaults();
    // This passes although the source is still named "other.xml", since the file name does not
    // count in the comparison. The next line checks it.
    EXPECT_EQ(source, TSetup(Folder()));
    EXPECT_EQ(source.SetupFileName(), "other.xml");
}

TEST_F(SetupValues, ColumnAlignmentOutsideItsValuesMeansCentred)
{
    const struct {
        // 3 is the first number beyond the known values and 255 the largest a byte holds. The
        // stored number itself is not corrected: a file with 255 is saved with 255 again, and the
        // mapping to Center happens when the alignment is asked for.
        std::uint8_t stored;
        TTextAlignment alignment;
    } cases[] = {
        {0, TTextAlignment::Left},   {1, TTextAlignment::Center},   {2, TTextAlignment::Right},
        {3, TTextAlignment::Center}, {255, TTextAlignment::Center},
    };
    TSetup setup(Folder());
    for (const auto &c : cases) {
        setup.SetColumnAlignment(c.stored);
        // The cast makes a failure print the number; a std::uint8_t would be streamed as a
        // character.
        EXPECT_EQ(setup.GetColumnAlignment(), c.alignment) << int(c.stored);
    }
}

TEST_F(SetupValues, PrintCommonTakesThePictureFolderAndTheFooter)
{
    TSetup setup(Folder());
    setup.SetSavePathImage("/home/ann/pictures/");
    TRecCommonPrintObject record;
    // Set before the call to show that filling the record leaves the title alone and does not
    // start from an empty record.
    record.DocumentTitle = "Model";
    setup.FillPrintCommon(record);
    EXPECT_EQ(record.SaveFolder, "/home/ann/pictures/");
    EXPECT_EQ(record.FooterText,
              "support@quorvel.com (Quorvel v. " + std::string(VersionText) + ")");
    EXPECT_EQ(record.DocumentTitle, "Model");
    EXPECT_TRUE(record.ShowCaptions);
}
