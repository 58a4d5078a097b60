// Print jobs built and written to PDF as the program prints without a
// printer (high resolution, A4): a 1,000-line text job and the model picture
// of 20 frames; and the preview's first paint of a page.
#include "bench_support.h"
#include "pdfprinter.h"

#include "desktop/boxmodel.h"
#include "desktop/views/box.h"
#include "fakehost.h"
#include "printing/printerservice.h"
#include "printing/printmanager.h"
#include "printing/views/printpreview.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

namespace {

// The index at the start makes every line different.
std::vector<std::string> MatrixLines(int count)
{
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back(std::to_string(i) + "        -12.5      3.14159    100000     0.5");
    return lines;
}

// The printer and its file serve every pass while the manager is built anew, so a pass times
// building the job, filling it and printing it.
void TextJobToPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    TBenchPdfPrinter printer(dir.filePath("text.pdf"));
    const std::vector<std::string> lines = MatrixLines(1000);
    int pages = 0;
    for (auto _ : state) {
        TPrintManager manager(PrintKindText, printer);
        manager.Common.HeaderCaption = "Data - [A]";
        manager.Prepare();
        // The cast checks nothing: it holds only while the manager above is created with
        // PrintKindText.
        static_cast<TPrintObjectText *>(manager.GetPrintObject())->SetLines(lines);
        if (!PrintWithDialogs(manager)) {
            // The loop must be left after SkipWithError; returning also leaves the page counter
            // unset.
            state.SkipWithError("not printed");
            return;
        }
        pages = manager.GetPrintObject()->GetPageCount();
    }
    state.counters["pages"] = pages;
}

void ModelJobToPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    TBenchPdfPrinter printer(dir.filePath("model.pdf"));
    FakeHost host;
    TBoxModel model(host);
    TBox box(model);
    box.resize(1400, 1000);
    box.show();
    const auto matrix = bench::MakeMatrix(4, 4, cmReal, bench::Fill::Sevenths, 3);
    // Five columns 260 apart and four rows 230 apart: frame 19 stands at x = 20 + 4 * 260 = 1060,
    // y = 20 + 3 * 230 = 710 and ends at 1300 x 910, inside the 1400 x 1000 box.
    for (int i = 0; i < 20; ++i) {
        TFrameModel *frame =
            model.CreateFrame(20 + (i % 5) * 260, 20 + (i / 5) * 230, matrix.get());
        frame->SetBounds(20 + (i % 5) * 260, 20 + (i / 5) * 230, 240, 200);
    }
    // Events pending from showing the box and adding the frames are handled here, so that the
    // first pass does not pay for them.
    QApplication::processEvents();
    for (auto _ : state) {
        // The print object gets only a raw pointer to the picture; declared before the manager,
        // the picture is destroyed after it.
        const std::unique_ptr<QPicture> picture = box.MakeMetafile();
        TPrintManager manager(PrintKindImage, printer);
        manager.Prepare();
        auto *object = static_cast<TPrintObjectImage *>(manager.GetPrintObject());
        object->PictureCaption = "Matrix`s model";
        object->Picture = picture.get();
        object->PictureScale = 0.8;
        if (!PrintWithDialogs(manager)) {
            state.SkipWithError("not printed");
            return;
        }
    }
}

// The first page of the text job painted as the preview shows it at 100 %.
void PreviewFirstPaint(benchmark::State &state)
{
    TBenchPdfPrinter printer(QDir::temp().filePath("unused.pdf"));
    TPrintManager manager(PrintKindText, printer);
    manager.Common.HeaderCaption = "Data - [A]";
    manager.Prepare();
    static_cast<TPrintObjectText *>(manager.GetPrintObject())->SetLines(MatrixLines(1000));
    manager.GetPrintObject()->Render();
    // Declared after the manager it is bound to, so it is destroyed first and its pointer does not
    // outlive the manager.
    TFPrintPreview preview;
    preview.Bind(&manager);
    preview.resize(900, 1200);
    preview.show();
    QApplication::processEvents();
    for (auto _ : state) {
        // Each pass paints into an image of its own, so allocating the image is timed too.
        QImage image(preview.PaintBox().size(), QImage::Format_RGB32);
        preview.PaintBox().render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}

BENCHMARK(TextJobToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(ModelJobToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(PreviewFirstPaint)->Unit(benchmark::kMillisecond);

} // namespace
