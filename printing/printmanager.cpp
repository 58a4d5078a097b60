/*
 * Runs one print job from its settings to the finished output. The constructor picks the print
 * object by kind, Prepare hands it the common texts and usable font names, and Print renders and
 * then prints. PrintPages can also be called alone for pages already built, as long as there is at
 * least one. For PDF output it settles the file name first, writes to a temporary file and renames
 * that at the end.
 */
#include "printing/printmanager.h"

#include "platform/busycursor.h"
#include "platform/dialogs.h"
#include "printing/chartprintobjects.h"
#include "printing/printerservice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryFile>

#include <filesystem>

namespace {

std::string ProgramFolder()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + "/").toStdString();
}

} // namespace

TPrintManager::TPrintManager(std::uint8_t kind, TPrinterService &printer)
    : m_kind(kind), m_printer(printer)
{
    Common.SaveFolder = ProgramFolder();
    QPrinter &device = printer.Printer();
    // An unknown kind leaves m_printObject null, which the methods below check before they use it.
    // The print object keeps a reference to the device, so the printer service must outlive the
    // manager.
    if (kind == PrintKindText)
        m_printObject = std::make_unique<TPrintObjectText>(device);
    else if (kind == PrintKindImage)
        m_printObject = std::make_unique<TPrintObjectImage>(device);
    else if (kind == PrintKindGraphGrid)
        m_printObject = std::make_unique<TPrintObjectGraphGrid>(device);
    else if (kind == PrintKindGraphicGrid)
        m_printObject = std::make_unique<TPrintObjectGraphicGrid>(device);
    else if (kind == PrintKindGraphBelowEach)
        m_printObject = std::make_unique<TPrintObjectGraphBelowEach>(device);
}

TPrintManager::~TPrintManager() = default;

const QPicture *TPrintManager::GetPage(int index) const
{
    return m_printObject ? m_printObject->GetPage(index) : nullptr;
}

void TPrintManager::Prepare()
{
    if (!m_printObject)
        return;
    m_printObject->Common = Common;
    TPrintSetting &setting = m_printObject->Setting;
    auto offered = [this](const std::string &name) -> std::string {
        if (m_printer.HasFont(name))
            return name;
        // "Arial" is the last resort and is returned without asking the printer for it.
        return m_printer.HasFont("Courier New") ? "Courier New" : "Arial";
    };
    setting.SetFontName(offered(setting.FontName()));
    setting.SetFontNameHeader(offered(setting.FontNameHeader()));
    setting.SetFontNameFooter(offered(setting.FontNameFooter()));
}

bool TPrintManager::PrinterDialog(QWidget *parent)
{
    if (!m_printer.PrintDialog(parent))
        return false;
    const QPrinter &printer = m_printer.Printer();
    // Remembered so that PrintPages does not ask for a file name the user has just given.
    m_fileChosen =
        printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    return true;
}

bool TPrintManager::Print()
{
    if (!m_printObject)
        return false;
    {
        // The busy cursor ends with this block, before PrintPages can open a file dialog.
        TBusyCursor busy;
        m_printObject->Render();
    }
    return PrintPages();
}

bool TPrintManager::PrintPages(const TPrintProgress &progress)
{
    if (!m_printObject || m_printObject->GetPageCount() == 0)
        return false;
    QPrinter &printer = m_printer.Printer();
    // Asks for a file only if the PDF output stands in for a missing printer and the print dialog
    // named no file.
    if (printer.outputFormat() == QPrinter::PdfFormat && m_printer.PrintsToPdfOnly() &&
        !m_fileChosen) {
        TFileDialogRequest request;
        request.caption = "Print";
        std::error_code error;
        // The overload with an error code does not throw; a missing or unreadable folder falls
        // back to the program's own.
        request.folder = std::filesystem::is_directory(Common.SaveFolder, error) ? Common.SaveFolder
                                                                                 : ProgramFolder();
        const std::string &title = m_printObject->Common.DocumentTitle;
        request.fileName = (title.empty() ? std::string("Sernavik print") : title) + ".pdf";
        request.filter = "PDF documents *.pdf (*.pdf)";
        request.defaultSuffix = "pdf";
        const std::optional<std::string> file = Dialogs().SaveFileName(request);
        if (!file)
            return false;
        printer.setOutputFileName(QString::fromStdString(*file));
    }

    // A PDF is written beside its name first and takes the name only when it
    // is complete: a failed print leaves nothing half-written behind.
    const QString target =
        printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    std::unique_ptr<QTemporaryFile> partial;
    if (!target.isEmpty()) {
        // The temporary file lies in the target's folder, so the final rename stays within one
        // file system. QTemporaryFile replaces the X's with a unique ending.
        partial = std::make_unique<QTemporaryFile>(target + ".XXXXXX");
        if (!partial->open()) {
            Dialogs().Error(PrintFailedMessage + QDir::toNativeSeparators(target).toStdString() +
                            " cannot be written.");
            return false;
        }
        // Closing keeps the file and its name, so the printer can write to it by name.
        partial->close();
        printer.setOutputFileName(partial->fileName());
    }
    std::string failure;
    {
        TBusyCursor busy;
        failure = m_printObject->PrintPages(progress);
    }
    if (!target.isEmpty()) {
        // Done on success and failure alike, because the printer is shared and must not keep the
        // temporary name.
        printer.setOutputFileName(target);
        if (failure.empty()) {
            std::error_code error;
            // Only a complete document takes the target's name. After a failure the temporary file
            // still has automatic removal on and disappears with its object.
            std::filesystem::rename(partial->fileName().toStdString(), target.toStdString(), error);
            if (error)
                failure = error.message();
            else
                partial->setAutoRemove(false);
        }
    }
    if (!failure.empty()) {
        Dialogs().Error(PrintFailedMessage + failure + ".");
        return false;
    }
    return true;
}
