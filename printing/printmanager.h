#pragma once

#include "platform/dialogs.h"

#include "printing/printengine.h"
#include "settings/printsetting.h"

#include <cstdint>
#include <memory>
#include <optional>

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
    // The question to ask before the pages print: the PDF file to print
    // into, where the system has no printer and the print dialog chose
    // none; nothing to ask otherwise. The answer goes to SetPdfFile.
    std::optional<TFileDialogRequest> PdfFileQuestion() const;
    void SetPdfFile(const std::string &fileName);
    // Prints the pages built already (Render of the print object builds
    // them); the caller asked PdfFileQuestion. Not printed: nothing to
    // print, or what went wrong, for the user ("The document could not be
    // printed: ..."); nothing half-written is then left under the file's
    // name.
    struct TPrinted {
        bool printed = false;
        std::string failure;
    };
    TPrinted PrintPages(const TPrintProgress &progress = {});

private:
    std::uint8_t m_kind;
    TPrinterService &m_printer;
    std::unique_ptr<TPrintObject> m_printObject;
    // The print dialog of this job chose the PDF file to print into.
    bool m_fileChosen = false;
};

// Texts of printing that the user sees.
inline constexpr const char *PrintFailedMessage = "The document could not be printed: ";
