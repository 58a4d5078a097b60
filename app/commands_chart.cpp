// Chart commands: the chart of the active matrix, and every matrix printed in a grid.
#include "app/outputcommands.h"

#include "app/mainwindow.h"

#include "app/chartwindow/matrixchartwindow.h"
#include "desktop/views/box.h"
#include "printing/chartprintobjects.h"
#include "printing/printmanager.h"
#include "settings/printsetting.h"
#include "settings/setup.h"

void TOutputCommands::MMatrixChartClick()
{
    TFrameModel *frame = m_window.ActiveFrame();
    if (frame == nullptr || !CommitForCommand(*frame))
        return;
    const TMatrix &matrix = frame->Matrix();
    if (matrix.RowCount() < 1 || matrix.ColCount() < 1)
        return;
    // The window keeps a copy: it shows the data as they are now.
    TMatrixChartData data;
    matrix.CopyTo(data.matrix);
    data.title = frame->Title();
    for (int col = 0; col < matrix.ColCount() && col < frame->Cells().ColCount(); ++col)
        data.captions.push_back(frame->Cells().Column(col).Caption);
    TRecCommonPrintObject common;
    m_window.Setup().FillPrintCommon(common);
    // The window prints as the print commands do, with the stored settings.
    TChartPrinter printer = [this](std::uint8_t kind,
                                   const std::function<void(TPrintObject &)> &content) {
        TPrintManager manager(kind, PrinterService());
        PreparePrintJob(manager);
        manager.Prepare();
        if (TPrintObject *object = manager.GetPrintObject())
            content(*object);
        RunPrintJob(manager);
    };
    auto *window = new TFMatrixChart(&m_window, std::move(data), QDateTime::currentDateTime(),
                                     common.SaveFolder, std::move(printer));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    // The new window is where the user looks next: it takes the focus.
    window->raise();
    window->activateWindow();
}

void TOutputCommands::MPrintAllMatricesClick()
{
    std::vector<const TFrameModel *> frames;
    std::vector<std::string> titles;
    for (const auto &frame : m_window.Box().Model().Frames()) {
        frames.push_back(frame.get());
        titles.push_back(frame->Title());
    }
    PrintFramePictures(frames, titles);
}

void TOutputCommands::PrintFramePictures(const std::vector<const TFrameModel *> &frames,
                                         const std::vector<std::string> &captions)
{
    if (frames.empty())
        return;
    std::vector<std::unique_ptr<QPicture>> pictures = m_window.Box().MakeFrameMetafiles(frames);
    TPrintManager manager(PrintKindGraphicGrid, PrinterService());
    PreparePrintJob(manager);
    manager.Prepare();
    auto *object = static_cast<TPrintObjectGraphicGrid *>(manager.GetPrintObject());
    for (const auto &picture : pictures)
        object->Pictures.push_back(picture.get());
    object->Captions = captions;
    RunPrintJob(manager);
}
