#include "app/chartwindow/matrixchartwindow.h"

#include "platform/dialogs.h"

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
                             std::string saveFolder)
    : QDialog(parent), m_data(std::move(data)), m_saveFolder(std::move(saveFolder)),
      m_view(new QChartView(this)), m_kind(new QComboBox(this)),
      m_firstColumnAsX(new QCheckBox("First column as x", this)),
      m_savePng(new QPushButton("Save as PNG..", this)),
      m_saveSvg(new QPushButton("Save as SVG..", this)), m_print(new QPushButton("Print..", this))
{
    setWindowTitle(MatrixChartCaption(m_data.title, asOf));
    setSizeGripEnabled(true);

    m_kind->addItems({"Lines", "Points", "Bars"});
    // With one column there is nothing to draw over a first column.
    m_firstColumnAsX->setEnabled(m_data.matrix.ColCount() >= 2);
    auto *choices = new QHBoxLayout;
    choices->addWidget(new QLabel("Kind:", this));
    choices->addWidget(m_kind);
    choices->addSpacing(16);
    choices->addWidget(m_firstColumnAsX);
    choices->addStretch();

    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setRenderHint(QPainter::Antialiasing);

    // Printing a chart comes with the print engine; its button keeps the
    // place until then.
    m_print->setEnabled(false);
    auto *close = new QPushButton("Close", this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_savePng);
    buttons->addWidget(m_saveSvg);
    buttons->addWidget(m_print);
    buttons->addStretch();
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addWidget(m_view, 1);
    layout->addLayout(buttons);

    connect(m_kind, &QComboBox::currentIndexChanged, this, &TFMatrixChart::Rebuild);
    connect(m_firstColumnAsX, &QCheckBox::toggled, this, &TFMatrixChart::Rebuild);
    connect(m_savePng, &QPushButton::clicked, this, [this] { BSavePngClick(); });
    connect(m_saveSvg, &QPushButton::clicked, this, [this] { BSaveSvgClick(); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    Rebuild();
    resize(760, 520);
}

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

bool TFMatrixChart::Save(bool vector)
{
    TFileDialogRequest request;
    request.caption = vector ? "Save chart as SVG.." : "Save chart as PNG..";
    std::error_code error;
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
    const QSize size = m_view->size();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (vector) {
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setTitle(windowTitle());
        QPainter painter(&generator);
        m_view->render(&painter);
    } else {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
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
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (reason != nullptr)
            *reason = file.errorString();
        return false;
    }
    return true;
}
