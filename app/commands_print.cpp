// Print commands: the model's picture and the active matrix's data.
#include "app/outputcommands.h"

#include <filesystem>

#include "app/mainwindow.h"

#include "core/generalhelpers.h"
#include "desktop/framemodel.h"
#include "desktop/gridutils.h"
#include "desktop/views/box.h"
#include "desktop/views/gridview.h"
#include "platform/busycursor.h"
#include "printing/printerservice.h"
#include "printing/printmanager.h"
#include "printing/views/printpreview.h"
#include "printing/views/printsetup.h"
#include "settings/setup.h"

#include <QHeaderView>
#include <QPainter>
#include <QPicture>
#include <QSvgRenderer>

namespace {

// The logo at the left end of printed footers, drawn large enough to stay
// sharp at the printer's resolution.
QImage PrintLogo()
{
    QSvgRenderer renderer(QStringLiteral(":/logos/logo_print.svg"));
    QImage logo(256, 256, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is cleared first. If the logo cannot be loaded,
    // this blank transparent image is what the caller gets.
    logo.fill(Qt::transparent);
    if (renderer.isValid()) {
        QPainter painter(&logo);
        renderer.render(&painter);
    }
    return logo;
}

} // namespace

TOutputCommands::TOutputCommands(TFMain &window) : m_window(window)
{}

TOutputCommands::~TOutputCommands() = default;

TPrinterService &TOutputCommands::PrinterService()
{
    if (!m_printer)
        m_printer = std::make_shared<TSystemPrinter>();
    return *m_printer;
}

void TOutputCommands::SetPrinterService(std::shared_ptr<TPrinterService> printer)
{
    m_printer = std::move(printer);
}

void TOutputCommands::PreparePrintJob(TPrintManager &manager)
{
    m_window.Setup().FillPrintCommon(manager.Common);
    // The job is named after the project: the PDF's title and the name its
    // file is proposed under.
    const std::string &project = m_window.ProjectFileName();
    manager.Common.DocumentTitle = project.empty() ? std::string("Quorvel Calculator print")
                                                   : std::filesystem::path(project).stem().string();
    if (TPrintObject *object = manager.GetPrintObject())
        m_window.Setup().PrintSetting().CopyTo(object->Setting);
}

void TOutputCommands::RunPrintJob(TPrintManager &manager)
{
    if (TPrintObject *object = manager.GetPrintObject())
        object->Logo = PrintLogo();
    const TPrintSetting &setting = m_window.Setup().PrintSetting();
    // Cancelling the print dialog abandons the job without a word.
    if (setting.ShowPrinterDialogBeforePrint() && !manager.PrinterDialog(&m_window))
        return;
    if (setting.PrintPreviewInit() != 0) {
        ShowPrintPreview(manager, &m_window);
        return;
    }
    // The folder of a PDF printed into is where the next one is proposed.
    std::string pdf;
    if (PrintWithDialogs(manager, true, {}, &pdf) && !pdf.empty())
        m_window.Setup().SetSavePathImage(FolderOf(pdf));
}

void TOutputCommands::PopupPrintModelClick()
{
    TPrintManager manager(PrintKindImage, PrinterService());
    PreparePrintJob(manager);
    manager.Prepare();
    auto *object = static_cast<TPrintObjectImage *>(manager.GetPrintObject());
    object->Setting.SetGraphHowManyCol(1);
    object->Setting.SetGraphHowManyRow(1);
    object->PictureCaption = "Matrix`s model";
    const std::unique_ptr<QPicture> model = m_window.Box().MakeMetafile();
    object->Picture = model.get();
    object->PictureScale = 0.8;
    RunPrintJob(manager);
}

void TOutputCommands::MPopupPrintActiveMatrixClick()
{
    TFrameModel *frame = m_window.ActiveFrame();
    TGridView *grid = m_window.ActiveGrid();
    if (frame == nullptr || grid == nullptr || !CommitForCommand(*frame))
        return;
    const TGridCells &cells = frame->Cells();
    // The visible columns in the order the grid shows them.
    std::vector<int> columns;
    const QHeaderView *header = grid->horizontalHeader();
    for (int visual = 0; visual < cells.ColCount(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (column >= 0 && column < cells.ColCount() && !grid->isColumnHidden(column))
            columns.push_back(column);
    }
    if (cells.RowCount() == 0 || columns.empty())
        return;
    // Every column one blank wider than its longest text, caption included;
    // the print lays the columns out on the page.
    TPrintTable table;
    {
        TBusyCursor busy;
        for (int column : columns) {
            table.captions.push_back(cells.Column(column).Caption);
            table.widths.push_back(ColumnTextWidth(cells, column) + 1);
        }
        for (int row = 0; row < cells.RowCount(); ++row) {
            table.rows.emplace_back();
            for (int column : columns)
                table.rows.back().push_back(cells.Cell(row, column));
        }
    }
    TPrintManager manager(PrintKindText, PrinterService());
    PreparePrintJob(manager);
    // The frame's title is the caption above its grid.
    manager.Common.HeaderCaption =
        frame->Title().empty() ? "Data" : "Data - [" + frame->Title() + "]";
    manager.Prepare();
    static_cast<TPrintObjectText *>(manager.GetPrintObject())->SetTable(std::move(table));
    RunPrintJob(manager);
}

void TOutputCommands::MPrinterSetupClick()
{
    PrinterService().PageSetupDialog(&m_window);
}
