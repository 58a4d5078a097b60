#pragma once

// Writing a grid's rows into a file for the advanced export, without its
// dialog: delimited text or a small XML document, written as project files
// are (XmlFile::WriteFileSafely, TXmlOut): beside the file and put in its
// place only when complete, so that an error or a cancel leaves the old
// file as it was. No Qt.

#include <functional>
#include <string>
#include <vector>

class TExportGrid;

// How an export ended, and the system's reason for a failure.
enum class TExportEnd { Written, Cancelled, Failed };
struct TExportOutcome {
    TExportEnd end = TExportEnd::Written;
    std::string error;
};

// Rows between two calls of the progress: it is given the rows done and the
// row count, and answers true to cancel.
inline constexpr int RowsBetweenProgress = 100;
using TExportProgress = std::function<bool(int done, int rowCount)>;

// Delimited text: the chosen columns in order, the separator between the
// texts only, a first line of column names when asked, the decimal mark
// replaced when it differs, the rows of the ticked levels. Lines end in
// CR LF.
struct TTextExport {
    std::vector<int> columns = {};
    std::string separator = {};
    bool header = false;
    // The mark the texts use and the one the file wants; none replaced when
    // equal or not asked for.
    bool replaceMark = false;
    std::string systemMark = {};
    std::string fileMark = {};
    // None: every level.
    std::function<bool(int level)> levelTicked = {};
};
TExportOutcome WriteTextExport(const TExportGrid &grid, const std::string &fileName,
                               const TTextExport &options, const TExportProgress &progress = {});

// XML, compact, version 1.0 in UTF-8: <data> with a <row row="n" level="l">
// per row holding a <col col="c"><value>text</value></col> per visible
// column.
TExportOutcome WriteXmlExport(const TExportGrid &grid, const std::string &fileName,
                              const TExportProgress &progress = {});
