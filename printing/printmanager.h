#pragma once

#include "printing/printengine.h"
#include "settings/printsetting.h"

#include <cstdint>
#include <memory>

class QWidget;
class TPrinterService;

// Kinds of print job, by the number a manager is created with.
enum TPrintKind : std::uint8_t {
    PrintKindText = 0,
    PrintKindImage = 1,
    // Charts and pictures in grids, and charts one below another.
    PrintKindGraphGrid = 2,
    PrintKindGraphicGrid = 3,
    PrintKindGraphBelowEach = 4,
};

// One print job: the print object of its kind with its pages, and the texts
// common to every job. Order of use: create; fill Common and the object's
// Setting; Prepare; give the object its content and Logo; Print or the
// preview (ShowPrintPreview).
class TPrintManager {
public:
    TPrintManager(std::uint8_t kind, TPrinterService &printer);
    ~TPrintManager();
    TPrintManager(const TPrintManager &) = delete;
    TPrintManager &operator=(const TPrintManager &) = delete;

    std::uint8_t Kind() const { return m_kind; }
    TRecCommonPrintObject Common;

    // None for a kind without a print object here.
    TPrintObject *GetPrintObject() const { return m_printObject.get(); }
    const QPicture *GetPage(int index) const;
    TPrinterService &PrinterService() const { return m_printer; }

    // Copies Common into the print object and replaces a font name the printer
    // does not offer by "Courier New", else "Arial".
    void Prepare();
    // The platform's print dialog; false when the user cancelled it.
    bool PrinterDialog(QWidget *parent);
    // Builds the pages and prints them; false when nothing was printed.
    bool Print();
    // Prints the pages built already; false when nothing was printed: the
    // user cancelled the choice of the PDF file, or the printer failed (the
    // user was told, and nothing half-written is left under the file's name).
    bool PrintPages(const TPrintProgress &progress = {});

private:
    std::uint8_t m_kind;
    TPrinterService &m_printer;
    std::unique_ptr<TPrintObject> m_printObject;
    // The print dialog of this job chose the PDF file to print into.
    bool m_fileChosen = false;
};

// Texts of printing that the user sees.
inline constexpr const char *PrintFailedMessage = "The document could not be printed: ";
