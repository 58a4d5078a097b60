#pragma once

#include "desktop/gridutils.h"
#include "formats/matrixtext.h"

#include <memory>
#include <string>
#include <vector>

class TFMain;
class TFrameModel;
class TPrintManager;
class TPrinterService;

// What the program gives out of the desktop: pictures of the model, the
// grid popup's copy, statistics and advanced export, copies in other
// programs' notations and their paste, printing and charts
// (commands_output.cpp, commands_export.cpp, commands_formats.cpp,
// commands_print.cpp, commands_chart.cpp).
class TOutputCommands {
public:
    explicit TOutputCommands(TFMain &window);
    ~TOutputCommands();

    void MSaveModelAsBitmapClick();
    void MSaveModelAsMetadataClick();
    void MPopupTree_CopyAllClick();
    // The statistic over the selected cells of the active grid's column.
    void ShowColumnStatistic(TColumnStatisticKind kind);
    void MPopupTree_SaveIntoAdvancedClick();
    void CopyMatrixAs(TMatrixTextFormat format);
    void MPasteSpecialClick();
    void MPrinterSetupClick();
    void PopupPrintModelClick();
    void MPopupPrintActiveMatrixClick();
    // Every frame's picture in a grid, captioned with its title.
    void MPrintAllMatricesClick();
    // The frames' pictures in a grid, in their order, under the captions.
    void PrintFramePictures(const std::vector<const TFrameModel *> &frames,
                            const std::vector<std::string> &captions);
    void MMatrixChartClick();

    // The printer of the print commands: the system's, made when first asked
    // for, unless one was given (tests give a PDF printer).
    TPrinterService &PrinterService();
    void SetPrinterService(std::shared_ptr<TPrinterService> printer);

private:
    void SaveModelPicture(bool vector);
    void PreparePrintJob(TPrintManager &manager);
    void RunPrintJob(TPrintManager &manager);

    TFMain &m_window;
    std::shared_ptr<TPrinterService> m_printer;
};
