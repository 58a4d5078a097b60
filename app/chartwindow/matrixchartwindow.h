#pragma once

#include "charts/matrixchart.h"

#include <QDateTime>
#include <QDialog>

#include <string>

class QCheckBox;
class QChartView;
class QComboBox;
class QPushButton;

// The chart of a matrix in a window of its own. It shows the data it was
// opened on: changing the matrix afterwards leaves an open chart as it is,
// which the title bar says with the time the data was taken. The user picks
// lines, points or bars, and whether the first column is the x of the
// others, and saves the chart as a PNG or SVG picture.
class TFMatrixChart : public QDialog {
    Q_OBJECT
public:
    // saveFolder: where the save dialog opens first.
    TFMatrixChart(QWidget *parent, TMatrixChartData data, QDateTime asOf, std::string saveFolder);

    QChartView &ChartView() const { return *m_view; }
    QChart &Chart() const;
    QComboBox &CKind() const { return *m_kind; }
    QCheckBox &CHFirstColumnAsX() const { return *m_firstColumnAsX; }
    QPushButton &BSavePng() const { return *m_savePng; }
    QPushButton &BSaveSvg() const { return *m_saveSvg; }
    QPushButton &BPrint() const { return *m_print; }

    // Asks for a file and saves the chart as it is shown; true when saved.
    bool BSavePngClick();
    bool BSaveSvgClick();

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
    QPushButton *m_print;
};

// The title bar of a chart window: "Chart of <title> (as of hh:mm)".
QString MatrixChartCaption(const std::string &title, const QDateTime &asOf);
