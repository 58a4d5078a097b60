#include "app/exportdialog/exportwriter.h"

#include "app/exportdialog/exportgrid.h"
#include "core/helpers.h"

#include <QSaveFile>
#include <QString>
#include <QXmlStreamWriter>

#include <optional>

namespace {

QString Q(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// The file written through start, a call of row per row, and finish.
TExportOutcome WriteRows(const std::string &fileName, int rowCount,
                         const std::function<bool(QSaveFile &)> &start,
                         const std::function<bool(int)> &row, const std::function<bool()> &finish,
                         const TExportProgress &progress)
{
    QSaveFile file(Q(fileName));
    TExportOutcome outcome;
    if (!file.open(QIODevice::WriteOnly) || !start(file)) {
        outcome.end = TExportEnd::Failed;
    } else {
        for (int r = 0; r < rowCount && outcome.end == TExportEnd::Written; ++r) {
            if (!row(r))
                outcome.end = TExportEnd::Failed;
            else if (progress && (r + 1) % RowsBetweenProgress == 0 && progress(r + 1, rowCount))
                outcome.end = TExportEnd::Cancelled;
        }
        if (outcome.end == TExportEnd::Written && (!finish() || !file.commit()))
            outcome.end = TExportEnd::Failed;
    }
    if (outcome.end == TExportEnd::Failed)
        outcome.error = file.errorString().toStdString();
    if (outcome.end != TExportEnd::Written)
        file.cancelWriting();
    return outcome;
}

} // namespace

TExportOutcome WriteTextExport(const TExportGrid &grid, const std::string &fileName,
                               const TTextExport &options, const TExportProgress &progress)
{
    const int rowCount = grid.RowCount();
    QSaveFile *file = nullptr;
    std::string text;
    const auto writeLine = [&text](const std::string &line) {
        text += line;
        text += "\r\n";
    };
    return WriteRows(
        fileName, rowCount,
        [&](QSaveFile &opened) {
            file = &opened;
            return true;
        },
        [&](int row) {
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
                return true;
            const bool written = file->write(text.data(), static_cast<qint64>(text.size())) ==
                                 static_cast<qint64>(text.size());
            text.clear();
            return written;
        },
        [] { return true; }, progress);
}

TExportOutcome WriteXmlExport(const TExportGrid &grid, const std::string &fileName,
                              const TExportProgress &progress)
{
    std::optional<QXmlStreamWriter> xml;
    return WriteRows(
        fileName, grid.RowCount(),
        [&](QSaveFile &file) {
            xml.emplace(&file);
            xml->setAutoFormatting(false);
            xml->writeStartDocument();
            xml->writeStartElement("data");
            return true;
        },
        [&](int row) {
            xml->writeStartElement("row");
            xml->writeAttribute("row", QString::number(row + 1));
            xml->writeAttribute("level", QString::number(grid.Level(row)));
            for (int col = 0; col < grid.ColCount(); ++col) {
                if (!grid.IsColumnVisible(col))
                    continue;
                xml->writeStartElement("col");
                xml->writeAttribute("col", QString::number(col));
                xml->writeTextElement("value", Q(grid.Text(row, col)));
                xml->writeEndElement();
            }
            xml->writeEndElement();
            return true;
        },
        [&] {
            xml->writeEndElement();
            xml->writeEndDocument();
            return !xml->hasError();
        },
        progress);
}
