/*
 * Shows matrix data as a chart in a dialog and saves or prints it. The constructor takes over the
 * data and wires the controls; a change of the kind or of the first-column box runs Rebuild, which
 * makes a new chart from the stored data and swaps it into the view. Saving paints the view into
 * memory and only then touches the file, so the picture has the size of the view on screen.
 * Printing leaves the view alone: ChartsToPrint builds fresh charts, which are lent to the printer
 * callback. Combo box positions are cast straight to enum values, so the order of the items
 * matters.
 */
#include "app/chartwindow/matrixchartwindow.h"
#include "platform/mnemonics.h"

#include "platform/dialogs.h"
#include "printing/chartprintobjects.h"
#include "printing/printmanager.h"

#include <QBuffer>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QVBoxLayout>

#include <filesystem>
#include <utility>

QString MatrixChartCaption(const std::string &title, const QDateTime &asOf)
{
    return "Chart of " + QString::fromStdString(title) + " (as of " + asOf.toString("hh:mm") + ")";
}

TFMatrixChart::TFMatrixChart(QWidget *parent, TMatrixChartData data, QDateTime asOf,
                             std::string saveFolder, TChartPrinter printer)
    : QDialog(parent), m_data(std::move(data)), m_saveFolder(std::move(saveFolder)),
      m_view(new QChartView(this)), m_kind(new QComboBox(this)),
      m_firstColumnAsX(new QCheckBox("First column as x", this)),
      m_savePng(new QPushButton("Save as PNG..", this)),
      m_saveSvg(new QPushButton("Save as SVG..", this)), m_printLayout(new QComboBox(this)),
      m_print(new QPushButton("Print..", this)), m_printer(std::move(printer))
{
    // Reads m_data.title, because the initializer list has already moved the contents out of data.
    setWindowTitle(MatrixChartCaption(m_data.title, asOf));
    setSizeGripEnabled(true);

    // The position of an item is its TMatrixChartKind value: Rebuild and BPrintClick cast the
    // index, so a new or moved item needs the same change in the enum.
    m_kind->addItems({"Lines", "Points", "Bars"});
    // With one column there is nothing to draw over a first column.
    m_firstColumnAsX->setEnabled(m_data.matrix.ColCount() >= 2);
    auto *choices = new QHBoxLayout;
    auto *kindLabel = new QLabel("Kind:", this);
    kindLabel->setBuddy(m_kind);
    choices->addWidget(kindLabel);
    choices->addWidget(m_kind);
    choices->addSpacing(16);
    choices->addWidget(m_firstColumnAsX);
    choices->addStretch();

    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setRenderHint(QPainter::Antialiasing);

    // These follow TChartPrintLayout in order: index 0 is OneChart, 1 is ChartPerColumn, 2 is
    // Stacked.
    m_printLayout->addItems({"One chart", "One chart per column", "Charts one below another"});
    // Without a printer the window only shows and saves.
    m_printLayout->setEnabled(static_cast<bool>(m_printer));
    m_print->setEnabled(static_cast<bool>(m_printer));
    auto *close = new QPushButton("Close", this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_savePng);
    buttons->addWidget(m_saveSvg);
    buttons->addSpacing(16);
    buttons->addWidget(m_printLayout);
    buttons->addWidget(m_print);
    buttons->addStretch();
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addWidget(m_view, 1);
    layout->addLayout(buttons);

    // Connected only after the items are in: filling an empty combo box changes its current index,
    // which would run Rebuild in the middle of the construction.
    connect(m_kind, &QComboBox::currentIndexChanged, this, &TFMatrixChart::Rebuild);
    connect(m_firstColumnAsX, &QCheckBox::toggled, this, &TFMatrixChart::Rebuild);
    connect(m_savePng, &QPushButton::clicked, this, [this] { BSavePngClick(); });
    connect(m_saveSvg, &QPushButton::clicked, this, [this] { BSaveSvgClick(); });
    connect(m_print, &QPushButton::clicked, this, &TFMatrixChart::BPrintClick);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    // The keyboard goes through the choices, then the buttons; the chart
    // itself takes no focus.
    m_view->setFocusPolicy(Qt::NoFocus);
    QWidget *previous = m_kind;
    for (QWidget *next : std::initializer_list<QWidget *>{m_firstColumnAsX, m_savePng, m_saveSvg,
                                                          m_printLayout, m_print, close}) {
        // Each call links just one pair, so every widget becomes the start of the next pair.
        setTabOrder(previous, next);
        previous = next;
    }
    AssignMnemonics(*this);

    Rebuild();
    resize(760, 520);
}

// The reference is good only until the next Rebuild, which deletes the chart it refers to.
QChart &TFMatrixChart::Chart() const
{
    return *m_view->chart();
}

void TFMatrixChart::Rebuild()
{
    const auto kind = static_cast<TMatrixChartKind>(m_kind->currentIndex());
    std::unique_ptr<TChartPanel> chart =
        BuildMatrixChart(m_data, kind, m_firstColumnAsX->isChecked());
    // The view owns the chart it shows and lets go of the one before.
    QChart *previous = m_view->chart();
    // release() gives the chart up to the view; a unique_ptr still holding it would delete it a
    // second time. The old chart is fetched before the swap and deleted after it, so the view
    // never points at a deleted chart.
    m_view->setChart(chart.release());
    delete previous;
}

bool TFMatrixChart::BSavePngClick()
{
    return Save(false);
}

bool TFMatrixChart::BSaveSvgClick()
{
    return Save(true);
}

// Returns false both when the user cancels the dialog and when writing fails, but only a failure
// shows an error.
bool TFMatrixChart::Save(bool vector)
{
    TFileDialogRequest request;
    request.caption = vector ? "Save chart as SVG.." : "Save chart as PNG..";
    std::error_code error;
    // With an error_code the test does not throw. When the folder no longer exists, request.folder
    // keeps its default.
    if (std::filesystem::is_directory(m_saveFolder, error))
        request.folder = m_saveFolder;
    request.fileName = m_data.title + (vector ? ".svg" : ".png");
    request.filter = vector ? "Scalable vector graphics *.svg (*.svg)"
                            : "Portable network graphics *.png (*.png)";
    request.defaultSuffix = vector ? "svg" : "png";
    const std::optional<std::string> file = Dialogs().SaveFileName(request);
    if (!file)
        return false;
    QString reason;
    if (!SaveAs(QString::fromStdString(*file), vector, &reason)) {
        Dialogs().Error("The chart could not be saved to " + *file + ": " + reason.toStdString());
        return false;
    }
    // The next save of this window starts where this one went.
    m_saveFolder = std::filesystem::path(*file).parent_path().string();
    return true;
}

bool TFMatrixChart::SaveAs(const QString &fileName, bool vector, QString *reason) const
{
    // The picture takes the view's current size: a view of 700 by 400 gives a PNG of 700 by 400
    // pixels.
    const QSize size = m_view->size();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (vector) {
        QSvgGenerator generator;
        // The device, size, view box and title have to be set before a painter starts on the
        // generator. The painter is declared last and so destroyed first, which completes the SVG
        // text while the buffer is still open.
        generator.setOutputDevice(&buffer);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setTitle(windowTitle());
        QPainter painter(&generator);
        m_view->render(&painter);
    } else {
        QImage image(size, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, so it is filled before anything is painted over it.
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the image is encoded.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            m_view->render(&painter);
        }
        if (!image.save(&buffer, "PNG")) {
            if (reason != nullptr)
                *reason = "the picture could not be encoded";
            return false;
        }
    }
    buffer.close();
    // Written whole or not at all: an existing file stays as it was on failure.
    QSaveFile file(fileName);
    // The tests run in order and stop at the first failure, so commit() is reached only when all
    // the bytes were taken. Without a commit the QSaveFile drops what it wrote.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (reason != nullptr)
            *reason = file.errorString();
        return false;
    }
    return true;
}

void TFMatrixChart::BPrintClick()
{
    // The button is disabled without a printer, but this method is public, and calling an empty
    // std::function would throw.
    if (!m_printer)
        return;
    const auto layout = static_cast<TChartPrintLayout>(m_printLayout->currentIndex());
    const TChartsToPrint toPrint =
        ChartsToPrint(m_data, static_cast<TMatrixChartKind>(m_kind->currentIndex()),
                      m_firstColumnAsX->isChecked(), layout);
    // Printed at the charts' print size, whatever the window's size.
    std::vector<const QChart *> charts;
    // These pointers are borrowed: toPrint owns the charts until this method returns, so the
    // printer has to finish with them before it comes back.
    for (const auto &chart : toPrint.charts)
        charts.push_back(chart.get());
    const bool grid = layout == TChartPrintLayout::ChartPerColumn;
    // The same flag picks the print kind and the cast inside the callback. The casts are
    // unchecked, so the two must stay in step. A single chart goes the stacked way, as a list of
    // one.
    m_printer(grid ? PrintKindGraphGrid : PrintKindGraphBelowEach, [&](TPrintObject &object) {
        if (grid) {
            auto &gridObject = static_cast<TPrintObjectGraphGrid &>(object);
            gridObject.Charts = charts;
            gridObject.Captions = toPrint.captions;
        } else {
            auto &stacked = static_cast<TPrintObjectGraphBelowEach &>(object);
            stacked.Charts = charts;
            stacked.Captions = toPrint.captions;
        }
    });
}

TChartsToPrint ChartsToPrint(const TMatrixChartData &data, TMatrixChartKind kind,
                             bool firstColumnAsX, TChartPrintLayout layout)
{
    TChartsToPrint result;
    const int cols = data.matrix.ColCount();
    // With a single column the request for an x column is dropped; otherwise the loop below would
    // start at 2 and produce no chart.
    const bool withX = firstColumnAsX && cols >= 2;
    // Columns count from 1 and captions from 0. A column beyond the end of the caption list gets
    // an empty caption.
    auto caption = [&data](int col) {
        return col - 1 < static_cast<int>(data.captions.size()) ? data.captions[col - 1]
                                                                : std::string();
    };
    if (layout == TChartPrintLayout::OneChart) {
        result.charts.push_back(BuildMatrixChart(data, kind, withX));
        result.captions.push_back(data.title);
        return result;
    }
    // Three columns give charts of columns 1, 2 and 3, or, with the first as x, two charts: 2 over
    // 1 and 3 over 1.
    for (int col = withX ? 2 : 1; col <= cols; ++col) {
        // The matrix of this column alone, after the first one when that is x.
        TMatrixChartData column;
        column.matrix = TMatrix(data.matrix.RowCount(), withX ? 2 : 1);
        column.matrix.SetMode(data.matrix.Mode());
        if (withX)
            column.matrix.SetColumn(1, data.matrix, 1);
        column.matrix.SetColumn(withX ? 2 : 1, data.matrix, col);
        column.title = data.title;
        if (withX)
            column.captions.push_back(caption(1));
        // Pushed after the x caption, so that the captions stand in the order of the columns in
        // the small matrix.
        column.captions.push_back(caption(col));
        result.charts.push_back(BuildMatrixChart(column, kind, withX));
        result.captions.push_back(caption(col));
    }
    return result;
}
