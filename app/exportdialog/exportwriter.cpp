#include "app/exportdialog/exportwriter.h"

#include "app/exportdialog/exportgrid.h"
#include "core/helpers.h"
#include "storage/xmlfile.h"
#include "storage/xmlout.h"

#include <optional>

namespace {

// The user's Cancel, out of the writing.
struct TExportCancelled {};

// The file written through XmlFile::WriteFileSafely, as project files are:
// the text of each row handed over by row, the progress asked between rows.
TExportOutcome WriteRows(const std::string &fileName, int rowCount,
                         const std::function<void(const XmlFile::TWriteChunk &, int)> &row,
                         const std::function<void(const XmlFile::TWriteChunk &)> &start,
                         const std::function<void(const XmlFile::TWriteChunk &)> &finish,
                         const TExportProgress &progress)
{
    TExportOutcome outcome;
    try {
        if (!XmlFile::WriteFileSafely(
                fileName,
                [&](const XmlFile::TWriteChunk &chunk) {
                    start(chunk);
                    for (int r = 0; r < rowCount; ++r) {
                        row(chunk, r);
                        if (progress && (r + 1) % RowsBetweenProgress == 0 &&
                            progress(r + 1, rowCount))
                            throw TExportCancelled{};
                    }
                    finish(chunk);
                },
                outcome.error))
            outcome.end = TExportEnd::Failed;
    } catch (const TExportCancelled &) {
        outcome.end = TExportEnd::Cancelled;
    }
    return outcome;
}

} // namespace

TExportOutcome WriteTextExport(const TExportGrid &grid, const std::string &fileName,
                               const TTextExport &options, const TExportProgress &progress)
{
    std::string text;
    const auto writeLine = [&text](const std::string &line) {
        text += line;
        text += "\r\n";
    };
    const int rowCount = grid.RowCount();
    return WriteRows(
        fileName, rowCount,
        [&](const XmlFile::TWriteChunk &chunk, int row) {
            // The separator goes between the texts only: a separator with
            // blanks around it leaves nothing of itself at the end.
            std::string line;
            std::string header;
            for (std::size_t i = 0; i < options.columns.size(); ++i) {
                const int col = options.columns[i];
                if (i > 0)
                    line += options.separator;
                line += options.replaceMark
                            ? ReplaceAll(grid.Text(row, col), options.systemMark, options.fileMark)
                            : grid.Text(row, col);
                if (row == 0 && options.header)
                    header += (i > 0 ? options.separator : std::string()) + grid.Caption(col);
            }
            if (row == 0 && options.header)
                writeLine(header);
            if (!options.levelTicked || options.levelTicked(grid.Level(row)))
                writeLine(line);
            // Written in pieces of rows, not held whole.
            if ((row + 1) % RowsBetweenProgress != 0 && row + 1 != rowCount)
                return;
            chunk(text.data(), text.size());
            text.clear();
        },
        [](const XmlFile::TWriteChunk &) {}, [](const XmlFile::TWriteChunk &) {}, progress);
}

TExportOutcome WriteXmlExport(const TExportGrid &grid, const std::string &fileName,
                              const TExportProgress &progress)
{
    std::optional<TXmlOut> xml;
    return WriteRows(
        fileName, grid.RowCount(),
        [&](const XmlFile::TWriteChunk &, int row) {
            xml->Raw("<row");
            xml->Attribute("row", std::to_string(row + 1));
            xml->Attribute("level", std::to_string(grid.Level(row)));
            xml->Raw(">");
            for (int col = 0; col < grid.ColCount(); ++col) {
                if (!grid.IsColumnVisible(col))
                    continue;
                xml->Raw("<col");
                xml->Attribute("col", std::to_string(col));
                xml->Raw(">");
                xml->Element("value", grid.Text(row, col));
                xml->Close("col");
            }
            xml->Close("row");
        },
        [&](const XmlFile::TWriteChunk &chunk) {
            // Compact, with the declaration of version 1.0 in UTF-8.
            xml.emplace(chunk);
            xml->Raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
            xml->Open("data");
        },
        [&](const XmlFile::TWriteChunk &) {
            xml->Close("data");
            xml->Raw("\n");
            xml->Flush();
        },
        progress);
}
