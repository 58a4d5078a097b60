#pragma once

// The benchmarks' printer: a PDF file of A4 pages at high resolution, no
// dialog.

#include "printing/printerservice.h"

#include <QPageSize>
#include <QPrinter>
#include <QString>

class TBenchPdfPrinter : public TPrinterService {
public:
    explicit TBenchPdfPrinter(const QString &file) : m_printer(QPrinter::HighResolution)
    {
        m_printer.setOutputFormat(QPrinter::PdfFormat);
        m_printer.setOutputFileName(file);
        m_printer.setPageSize(QPageSize(QPageSize::A4));
    }
    QPrinter &Printer() override { return m_printer; }
    bool PrintDialog(QWidget *) override { return true; }
    bool PrintsToPdfOnly() const override { return false; }

private:
    QPrinter m_printer;
};
