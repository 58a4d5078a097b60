#pragma once

// A PDF printer of known page size and resolution for print jobs in tests,
// with the print dialog answered from a queue, and helpers that read the
// printed file back with poppler-utils.

#include "printing/printerservice.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>

class PdfPrinter : public TPrinterService {
public:
    // A4 unless told otherwise, without margins, so that page sizes are exact.
    explicit PdfPrinter(const QString &file, int dpi = 300,
                        const QPageSize &size = QPageSize(QPageSize::A4))
        : m_printer(QPrinter::HighResolution)
    {
        m_printer.setOutputFormat(QPrinter::PdfFormat);
        m_printer.setOutputFileName(file);
        m_printer.setResolution(dpi);
        m_printer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    }

    QPrinter &Printer() override { return m_printer; }
    bool PrintDialog(QWidget *) override
    {
        if (dialogAnswers.empty()) {
            ADD_FAILURE() << "print dialog nobody expected";
            return false;
        }
        const bool answer = dialogAnswers.front();
        dialogAnswers.pop_front();
        ++dialogsShown;
        return answer;
    }
    bool PrintsToPdfOnly() const override { return pdfOnly; }
    // Stands for the user choosing landscape in the page setup dialog.
    void PageSetupDialog(QWidget *) override
    {
        ++pageSetupsShown;
        m_printer.setPageOrientation(QPageLayout::Landscape);
    }
    bool HasFont(const std::string &name) const override
    {
        return missingFonts.count(name) == 0 && TPrinterService::HasFont(name);
    }

    std::deque<bool> dialogAnswers;
    int dialogsShown = 0;
    int pageSetupsShown = 0;
    bool pdfOnly = false;
    std::set<std::string> missingFonts;

private:
    QPrinter m_printer;
};

// The output of a poppler tool on the file, or empty when it failed.
inline QString Poppler(const QString &tool, QStringList arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline int PdfPageCount(const QString &file)
{
    const QString info = Poppler("pdfinfo", {file});
    for (const QString &line : info.split('\n')) {
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

// The text of one page (from 1), laid out as printed.
inline QString PdfPageText(const QString &file, int page)
{
    return Poppler("pdftotext", {"-layout", "-f", QString::number(page), "-l",
                                 QString::number(page), file, "-"});
}
