/*
 * Runs one print job around a print object chosen by its kind: Prepare hands it the common texts
 * and usable fonts, the dialog and PdfFileQuestion settle where a PDF goes, and PrintPages sends
 * the finished pages. PDF output goes to a temporary file first, is checked for its end and then
 * takes the target's place. The printer belongs to the service and is shared with the print
 * object, so a file name set here is the one the pages are printed to.
 */
#include "printing/printmanager.h"

#include "printing/chartprintobjects.h"
#include "printing/printerservice.h"
#include "storage/xmlfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryFile>

#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

// Ends with a separator. It is the first SaveFolder and the fallback when that folder is not
// there.
std::string ProgramFolder()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + "/").toStdString();
}

} // namespace

// An unknown kind leaves the print object null, which the methods using it check for. The object
// keeps a reference to the service's printer, so the service must outlive the manager.
TPrintManager::TPrintManager(std::uint8_t kind, TPrinterService &printer)
    : m_kind(kind), m_printer(printer)
{
    Common.SaveFolder = ProgramFolder();
    QPrinter &device = printer.Printer();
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

// Call it after Common and the object's Setting are filled and before Render: later changes to the
// manager's Common do not reach the object, and fonts set later are not checked.
void TPrintManager::Prepare()
{
    if (!m_printObject)
        return;
    m_printObject->Common = Common;
    TPrintSetting &setting = m_printObject->Setting;
    auto offered = [this](const std::string &name) -> std::string {
        if (m_printer.HasFont(name))
            return name;
        // "Arial" is the last resort and is taken without asking the printer.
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
    // Read after the dialog is accepted, so that PdfFileQuestion does not ask for a file the user
    // has just named. A cancelled dialog leaves the earlier answer.
    m_fileChosen =
        printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    return true;
}

namespace {

// What is wrong with a PDF the painter said it wrote, or "" when it is whole:
// a write that failed (a full disk) leaves a file without its end, of which
// the painter says nothing.
std::string IncompletePdf(const QString &fileName)
{
    QFile file(fileName);
    const qint64 size = file.size();
    QByteArray tail;
    // A PDF closes with an end marker, so the last 1024 bytes are enough: a file of 5000 bytes is
    // read from 3976, a shorter one than 1024 from its start. An empty or unreadable file leaves
    // the tail empty and counts as incomplete.
    if (size > 0 && file.open(QIODevice::ReadOnly) && file.seek(std::max<qint64>(0, size - 1024)))
        tail = file.readAll();
    if (tail.contains("%%EOF"))
        return std::string();
    // The likely reason, where the system says it.
    struct statvfs disk {};
    if (statvfs(QFileInfo(fileName).absolutePath().toLocal8Bit().constData(), &disk) == 0 &&
        disk.f_bavail == 0)
        return std::strerror(ENOSPC);
    return "the file was not written whole";
}

} // namespace

// The suggested name comes from the title in the object's own Common, which Prepare copied there.
std::optional<TFileDialogRequest> TPrintManager::PdfFileQuestion() const
{
    const QPrinter &printer = m_printer.Printer();
    if (!m_printObject || printer.outputFormat() != QPrinter::PdfFormat ||
        !m_printer.PrintsToPdfOnly() || m_fileChosen)
        return std::nullopt;
    TFileDialogRequest request;
    request.caption = "Print";
    std::error_code error;
    // The error code keeps a folder that cannot be examined from throwing; the program's folder is
    // offered instead.
    request.folder = std::filesystem::is_directory(Common.SaveFolder, error) ? Common.SaveFolder
                                                                             : ProgramFolder();
    const std::string &title = m_printObject->Common.DocumentTitle;
    request.fileName = (title.empty() ? std::string("Sernavik print") : title) + ".pdf";
    request.filter = "PDF documents *.pdf (*.pdf)";
    request.defaultSuffix = "pdf";
    return request;
}

void TPrintManager::SetPdfFile(const std::string &fileName)
{
    // PrintPages takes its target from this name. It does not count as chosen in the dialog, so
    // PdfFileQuestion would ask again.
    m_printer.Printer().setOutputFileName(QString::fromStdString(fileName));
}

// An empty failure with printed false means there was nothing to print.
TPrintManager::TPrinted TPrintManager::PrintPages(const TPrintProgress &progress)
{
    if (!m_printObject || m_printObject->GetPageCount() == 0)
        return {};
    QPrinter &printer = m_printer.Printer();
    // A PDF is written beside the file it replaces first and takes its place
    // only when it is complete, with that file's permissions and links: a
    // failed print leaves the old file and nothing half-written behind.
    const QString target =
        printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    std::unique_ptr<QTemporaryFile> partial;
    if (!target.isEmpty()) {
        const QString beside =
            QString::fromStdString(XmlFile::SaveTarget(target.toStdString()).string());
        partial = std::make_unique<QTemporaryFile>(beside + ".XXXXXX");
        if (!partial->open())
            return {false, PrintFailedMessage + QDir::toNativeSeparators(target).toStdString() +
                               " cannot be written."};
        // Opening created the file under a unique name; it is closed so the printer can write it,
        // and the object still deletes it when it goes out of scope.
        partial->close();
        printer.setOutputFileName(partial->fileName());
    }
    std::string failure = m_printObject->PrintPages(progress);
    if (!target.isEmpty()) {
        // Restored whether or not printing worked, so the printer does not keep the temporary
        // name.
        printer.setOutputFileName(target);
        if (failure.empty())
            failure = IncompletePdf(partial->fileName());
        if (failure.empty()) {
            if (XmlFile::TakeWrittenFile(partial->fileName().toStdString(), target.toStdString(),
                                         failure))
                partial->setAutoRemove(false);
        }
    }
    // Failure texts carry no full stop, as one is added here: "The document could not be printed:
    // the printer did not start page 3."
    if (!failure.empty())
        return {false, PrintFailedMessage + failure + "."};
    return {true, {}};
}
