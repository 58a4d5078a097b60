#pragma once

#include "charts/matrixchart.h"

#include <QDateTime>
#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QChartView;
class QComboBox;
class QPushButton;
class TPrintObject;

// Runs a print job of a print manager's kind: the program prepares it with
// the stored settings, content fills the print object, and it goes to the
// preview or the printer as the settings say.
using TChartPrinter =
    std::function<void(std::uint8_t kind, const std::function<void(TPrintObject &)> &content)>;

// How the window prints: the chart as shown, one chart per column in a grid
// of the settings' graph counts, or those charts one below another.
enum class TChartPrintLayout { OneChart, ChartPerColumn, Stacked };

// The chart of a matrix in a window of its own. It shows the data it was
// opened on: changing the matrix afterwards leaves an open chart as it is,
// which the title bar says with the time the data was taken. The user picks
// lines, points or bars, and whether the first column is the x of the
// others, saves the chart as a PNG or SVG picture and, given a printer,
// prints it.
class TFMatrixChart : public QDialog {
    Q_OBJECT
public:
    // saveFolder: where the save dialog opens first.
    TFMatrixChart(QWidget *parent, TMatrixChartData data, QDateTime asOf, std::string saveFolder,
                  TChartPrinter printer = {});

    QChartView &ChartView() const { return *m_view; }
    QChart &Chart() const;
    QComboBox &CKind() const { return *m_kind; }
    QCheckBox &CHFirstColumnAsX() const { return *m_firstColumnAsX; }
    QPushButton &BSavePng() const { return *m_savePng; }
    QPushButton &BSaveSvg() const { return *m_saveSvg; }
    QPushButton &BPrint() const { return *m_print; }
    QComboBox &CPrintLayout() const { return *m_printLayout; }

    // Asks for a file and saves the chart as it is shown; true when saved.
    bool BSavePngClick();
    bool BSaveSvgClick();
    // Prints the chart in the layout chosen beside the button.
    void BPrintClick();

    // Writes the chart as shown into the file; the reason when that failed.
    bool SaveAs(const QString &fileName, bool vector, QString *reason) const;

private:
    void Rebuild();
    bool Save(bool vector);

    TMatrixChartData m_data;
    std::string m_saveFolder;
    QChartView *m_view;
    QComboBox *m_kind;
    QCheckBox *m_firstColumnAsX;
    QPushButton *m_savePng;
    QPushButton *m_saveSvg;
    QComboBox *m_printLayout;
    QPushButton *m_print;
    TChartPrinter m_printer;
};

// The charts a layout prints, each of one column (over the first one when
// firstColumnAsX), with the column captions; the chart as shown for one chart.
struct TChartsToPrint {
    std::vector<std::unique_ptr<TChartPanel>> charts;
    std::vector<std::string> captions;
};
TChartsToPrint ChartsToPrint(const TMatrixChartData &data, TMatrixChartKind kind,
                             bool firstColumnAsX, TChartPrintLayout layout);

// The title bar of a chart window: "Chart of <title> (as of hh:mm)".
QString MatrixChartCaption(const std::string &title, const QDateTime &asOf);
