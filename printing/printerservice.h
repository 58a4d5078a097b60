#pragma once

#include <memory>
#include <string>
#include <vector>

class QPrinter;
class QWidget;

// The printer a print job lays its pages out for and prints on, with the
// platform's print dialog and the fonts it offers. The program uses the
// system's printer; tests give a PDF printer of known size and resolution.
class TPrinterService {
public:
    virtual ~TPrinterService() = default;

    virtual QPrinter &Printer() = 0;
    // The platform's print dialog on Printer(); false when the user cancelled it.
    virtual bool PrintDialog(QWidget *parent) = 0;
    // The platform's page and printer setup dialog on Printer(): paper, margins,
    // orientation. Its choices hold for the next print jobs of the session.
    virtual void PageSetupDialog(QWidget *parent);
    // True when the printer is a PDF file because the platform knows no printer:
    // printing then asks for the file, unless the print dialog just chose one.
    virtual bool PrintsToPdfOnly() const = 0;
    // Whether a font of that name prints as itself (see FontOffered).
    virtual bool HasFont(const std::string &name) const;
    // The names offered in the font lists, sorted (see PrinterFontNames).
    virtual std::vector<std::string> FontNames() const;
};

// The system's printer in high resolution; a PDF printer on A4 when the
// platform knows no printer.
class TSystemPrinter : public TPrinterService {
public:
    TSystemPrinter();
    ~TSystemPrinter() override;

    QPrinter &Printer() override;
    bool PrintDialog(QWidget *parent) override;
    bool PrintsToPdfOnly() const override { return m_pdfOnly; }

private:
    std::unique_ptr<QPrinter> m_printer;
    bool m_pdfOnly = false;
};

// A font name counts as offered when the font database has that family, or
// when fontconfig maps it to an installed family with the same metrics (the
// stored "Courier New" prints as Liberation Mono, "Arial" as Liberation Sans).
bool FontOffered(const std::string &name);
// The installed families plus the metric-compatible names they stand for,
// sorted without regard to letter case.
std::vector<std::string> PrinterFontNames();
