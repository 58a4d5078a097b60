// The export's writing on its own, without the dialog: the text and XML a
// grid becomes, and a file left as it was after a cancel or a failure.
#include "app/exportdialog/exportgrid.h"
#include "app/exportdialog/exportwriter.h"

#include <QTemporaryDir>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace {

// Reads the bytes back as they are on disk. Binary mode matters because the expected texts spell
// out their line ends, and a text-mode read could turn "\r\n" into "\n" on Windows.
std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Two rows of three cells, set with indices from 0. The third column holds letters, so a test can
// tell from the output which column was written where.
TGridCells Cells()
{
    TGridCells cells;
    cells.SetSize(2, 3);
    const char *texts[2][3] = {{"1.5", "2", "x"}, {"3", "4.25", "y"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            cells.SetCell(r, c, texts[r][c]);
    return cells;
}

TEST(ExportWriter, TextHasTheChosenColumnsMarkHeaderAndLevels)
{
    QTemporaryDir dir;
    const std::string file = dir.filePath("out.txt").toStdString();
    const TGridCells cells = Cells();
    const TGridCellsExport grid(cells);
    // Columns are given by index from 0 and written in the order listed: {2, 0} puts "x" before
    // "1.5". The header counts from 1, so column 0 is headed "Column_1".
    const struct {
        const char *what;
        TTextExport options;
        std::string expected;
    } cases[] = {
        {"two columns", {.columns = {0, 1}, .separator = ";"}, "1.5;2\r\n3;4.25\r\n"},
        {"order and a spaced separator",
         {.columns = {2, 0}, .separator = " | "},
         "x | 1.5\r\ny | 3\r\n"},
        {"header", {.columns = {0}, .separator = ",", .header = true}, "Column_1\r\n1.5\r\n3\r\n"},
        {"decimal comma",
         {.columns = {0, 1},
          .separator = ";",
          .replaceMark = true,
          .systemMark = ".",
          .fileMark = ","},
         "1,5;2\r\n3;4,25\r\n"},
        {"no level ticked",
         {.columns = {0},
          .separator = ";",
          .header = true,
          .levelTicked = [](int) { return false; }},
         "Column_1\r\n"},
    };
    // The cases share one file, so each also has to replace what the case before it wrote. The
    // last one leaves just the ten bytes of the header line, with nothing of the longer text
    // before it.
    for (const auto &c : cases) {
        const TExportOutcome outcome = WriteTextExport(grid, file, c.options);
        EXPECT_EQ(outcome.end, TExportEnd::Written) << c.what << ": " << outcome.error;
        EXPECT_EQ(ReadFile(file), c.expected) << c.what;
    }
}

TEST(ExportWriter, XmlHoldsEveryVisibleColumnOfEveryRow)
{
    QTemporaryDir dir;
    const std::string file = dir.filePath("out.xml").toStdString();
    const TGridCells cells = Cells();
    // The flags mark hidden columns. Column 1 is left out, yet the others keep their own indices 0
    // and 2 in the XML, while rows are numbered from 1.
    const TGridCellsExport grid(cells, {false, true, false});
    ASSERT_EQ(WriteXmlExport(grid, file).end, TExportEnd::Written);
    EXPECT_EQ(ReadFile(file), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><data>"
                              "<row row=\"1\" level=\"0\"><col col=\"0\"><value>1.5</value></col>"
                              "<col col=\"2\"><value>x</value></col></row>"
                              "<row row=\"2\" level=\"0\"><col col=\"0\"><value>3</value></col>"
                              "<col col=\"2\"><value>y</value></col></row></data>\n");
}

TEST(ExportWriter, ACancelOrAFailureLeavesTheOldFile)
{
    QTemporaryDir dir;
    const std::string file = dir.filePath("out.txt").toStdString();
    // The unnamed stream closes at the end of this statement, so "old" is on disk before the
    // export starts.
    std::ofstream(file) << "old";
    TGridCells cells;
    cells.SetSize(250, 1);
    const TGridCellsExport grid(cells);
    int calls = 0;
    // Returning true from the progress callback cancels the export. The first call returns false
    // and the second true, so a final count of 2 also shows that the writer did not call again
    // after the cancel.
    const TExportOutcome cancelled = WriteTextExport(grid, file, {.columns = {0}, .separator = ";"},
                                                     [&calls](int done, int rows) {
                                                         EXPECT_EQ(done % RowsBetweenProgress, 0);
                                                         EXPECT_EQ(rows, 250);
                                                         return ++calls == 2;
                                                     });
    EXPECT_EQ(cancelled.end, TExportEnd::Cancelled);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(ReadFile(file), "old");

    // The folder "missing" is not created, so the file cannot be opened for writing there.
    const TExportOutcome failed =
        WriteXmlExport(grid, dir.filePath("missing/out.xml").toStdString());
    EXPECT_EQ(failed.end, TExportEnd::Failed);
    EXPECT_FALSE(failed.error.empty());
}

} // namespace
