// The print preview and the print setup dialog on a PDF printer: captions
// and hints word for word, the enabling of the page buttons, paging by keys,
// the fit zooms, turning the page, saving and printing a page; the setup
// dialog's filling and what OK and Cancel write.
#include "pdfprinter.h"
#include "platform/mnemonics.h"
#include "printing/printmanager.h"
#include "printing/views/printpreview.h"
#include "printing/views/printsetup.h"
#include "scripteddialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Lines(int count)
{
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i)
        lines.push_back("Line " + std::to_string(i));
    return lines;
}

// Fixture for tests that need a real preview window. A scripted dialog service stands in for file
// dialogs and message boxes and the printer answers its own print dialog from a queue, so a test
// queues its answers first and then triggers the action that asks for them.
class Preview : public ::testing::Test {
protected:
    // The raw pointer has to be taken before the move, because ownership goes to the dialog
    // service. It stays usable until TearDown replaces that service.
    void SetUp() override
    {
        auto service = std::make_unique<ScriptedDialogs>();
        dialogs = service.get();
        SetDialogService(std::move(service));
    }
    // Turns leftovers into failures. A queued answer nobody asked for means that an expected
    // dialog did not open, and a recorded message box means that something complained during the
    // test.
    void TearDown() override
    {
        EXPECT_TRUE(dialogs->files.empty()) << "file answers left unused";
        EXPECT_TRUE(printer.dialogAnswers.empty()) << "print dialog answers left unused";
        for (const std::string &text : dialogs->shown)
            ADD_FAILURE() << "message box: " << text;
        // This comes last because the checks above still read through dialogs, which must not be
        // used once its service has been replaced.
        SetDialogService(nullptr);
    }
    // A built text job of about that many pages, shown in the preview.
    void Open(int pages, int previewInit = 1)
    {
        // Calling this again within a test replaces both the manager and the preview, so
        // references taken from the earlier preview must not be kept across the call.
        manager = std::make_unique<TPrintManager>(PrintKindText, printer);
        manager->Common.HeaderCaption = "Data";
        // Has to be set before Bind, so that the preview opens with it. With the default argument
        // of 1 the zoom box starts at "100 %", as CaptionsAndHints checks.
        manager->GetPrintObject()->Setting.SetPrintPreviewInit(previewInit);
        manager->Prepare();
        // The cast holds because the manager was made with PrintKindText. The tests count on 50
        // lines filling one page: 50, 100 and 150 lines are expected to give 1, 2 and 3 pages,
        // unless the printer is turned to landscape, where fewer lines fit on a page.
        static_cast<TPrintObjectText *>(manager->GetPrintObject())->SetLines(Lines(pages * 50));
        // The pages are built before Bind, so the preview finds a finished job with its page
        // count.
        manager->GetPrintObject()->Render();
        preview = std::make_unique<TFPrintPreview>();
        preview->Bind(manager.get());
        // A fixed size and one round of event handling after show give the scroll box and its bars
        // real geometry, which the paging and zoom tests depend on.
        preview->resize(900, 700);
        preview->show();
        QApplication::processEvents();
    }
    // Asks the print object at each call instead of keeping a number, so the count is right again
    // after a change of orientation has rebuilt the pages.
    int Pages() const { return manager->GetPrintObject()->GetPageCount(); }
    // Draws the picture a saved page is compared with, at the page's unzoomed screen size. The
    // page index counts from 0. The white fill is needed because a new QImage holds undefined
    // pixels and the page's picture need not cover them.
    QImage Shown(int page) const
    {
        QImage image(preview->ScreenPageSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        DrawPictureIn(painter, *manager->GetPage(page), image.rect());
        return image;
    }

    // The order of these members matters, as they are destroyed from the last to the first: the
    // preview goes before the manager it is bound to, the manager before the printer it was given,
    // and the folder with the saved files last.
    QTemporaryDir dir;
    PdfPrinter printer{QString(), 300};
    ScriptedDialogs *dialogs = nullptr;
    std::unique_ptr<TPrintManager> manager;
    std::unique_ptr<TFPrintPreview> preview;
};

TEST_F(Preview, CaptionsAndHints)
{
    Open(1);
    EXPECT_EQ(preview->windowTitle(), "Print preview");
    // Tool bar controls are compared by their tool tip, menu entries and the progress label by
    // their text. The comparison is exact, so a changed full stop or double dot fails here.
    const std::pair<QString, QString> hints[] = {
        {preview->SPrint().toolTip(), "Print.."},
        {preview->SPortrait().toolTip(), "Portrait"},
        {preview->SLandscape().toolTip(), "Landscape"},
        {preview->SSave().toolTip(), "Save into file"},
        {preview->MSave_BMP().text(), "Current page as .bmp.."},
        {preview->MSave_WMF().text(), "Current page as .svg.."},
        {preview->SPrintSetting().toolTip(), "Print settings.."},
        {preview->SFirst().toolTip(), "First page."},
        {preview->SPrev().toolTip(), "Previous page"},
        {preview->SNext().toolTip(), "Next page"},
        {preview->SLast().toolTip(), "Last page"},
        {preview->CZoom().toolTip(), "Zoom factor"},
        {preview->SFitPage().toolTip(), "Fit to page"},
        {preview->SFitWidth().toolTip(), "Fit to page width"},
        {preview->SClose().toolTip(), "Exit"},
        {preview->LPrinting().text(), "Printing.."},
    };
    for (const auto &[shown, expected] : hints)
        EXPECT_EQ(shown.toStdString(), expected.toStdString());
    // Compared as an ordered list, so a reordered, missing or additional zoom step fails as well
    // as a misspelt one.
    QStringList items;
    for (int i = 0; i < preview->CZoom().count(); ++i)
        items << preview->CZoom().itemText(i);
    EXPECT_EQ(items, QStringList({"10 %", "20 %", "30 %", "40 %", "50 %", "60 %", "70 %", "80 %",
                                  "90 %", "100 %", "150 %", "200 %", "300 %"}));
    EXPECT_EQ(preview->CZoom().currentText(), "100 %");
    // The progress label and bar stay hidden until a print runs; PrintsAfterThePrintDialog checks
    // that they are hidden again afterwards.
    EXPECT_FALSE(preview->LPrinting().isVisible());
    EXPECT_FALSE(preview->ProgressBar().isVisible());
}

// Which page buttons are enabled, by page count and page; the label follows.
TEST_F(Preview, PageButtonsAndKeys)
{
    Open(1);
    ASSERT_EQ(Pages(), 1);
    // On a single page the first page is also the last, so there is nowhere to go in either
    // direction, while printing stays possible.
    for (QAction *button :
         {&preview->SFirst(), &preview->SPrev(), &preview->SNext(), &preview->SLast()})
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    EXPECT_TRUE(preview->SPrint().isEnabled());
    EXPECT_EQ(preview->LPage().text(), "Page: 1");

    Open(3);
    ASSERT_EQ(Pages(), 3);
    // Page 2 of 3 is the one position in this job with a page on both sides, so the four buttons
    // must be enabled together. The label counts from 1 and PageIndex from 0.
    preview->SNextClick();
    EXPECT_EQ(preview->LPage().text(), "Page: 2");
    for (QAction *button :
         {&preview->SFirst(), &preview->SPrev(), &preview->SNext(), &preview->SLast()})
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    // Page Down goes on to the last page, and then scrolls it.
    preview->CZoomChanged(preview->CZoom().findText("300 %"));
    // At 300 % the page is much taller than the scroll box, so the bar has room to move. The key
    // still changes the page first: the index goes from 1 to 2.
    QTest::keyClick(preview->ScrollBox().viewport(), Qt::Key_PageDown);
    EXPECT_EQ(preview->PageIndex(), 2);
    EXPECT_FALSE(preview->SNext().isEnabled());
    QScrollBar *bar = preview->ScrollBox().verticalScrollBar();
    const int before = bar->value();
    // The key goes to the zoom box this time, which would otherwise use Page Down to step through
    // its own items. With no page left, the index stays at 2 and the bar moves down by 250.
    QTest::keyClick(&preview->CZoom(), Qt::Key_PageDown);
    EXPECT_EQ(preview->PageIndex(), 2);
    EXPECT_EQ(bar->value(), before + 250);
    // The bar stands at least 250 below the top here, yet the key turns back to index 1 at once:
    // scrolling is what is left when there is no page to go to.
    QTest::keyClick(preview->ScrollBox().viewport(), Qt::Key_PageUp);
    EXPECT_EQ(preview->PageIndex(), 1);
    preview->SFirstClick();
    // Starting at 500 keeps the step clear of the bar's lower end: 500 - 250 = 250, whereas a
    // start below 250 would be cut off at 0 and hide the size of the step.
    bar->setValue(500);
    QTest::keyClick(preview->ScrollBox().viewport(), Qt::Key_PageUp);
    EXPECT_EQ(preview->PageIndex(), 0);
    EXPECT_EQ(bar->value(), 250);
}

// Fit to width: the scroll box's width over the page's width on screen plus
// six margins, shown rounded up.
TEST_F(Preview, FitZooms)
{
    Open(1, 2);
    // The numbers below are worked out from this width. With the margins' 30 added it gives the
    // divisor 794 + 30 = 824, so another page width must stop the test here.
    ASSERT_EQ(preview->ScreenPageSize().width(), 794);
    // A fixed width keeps the window's layout from giving the box another size, so the fit has
    // exactly 730 to work with.
    preview->ScrollBox().setFixedWidth(730);
    preview->SFitWidthClick();
    EXPECT_DOUBLE_EQ(preview->Zoom(), 730.0 / 824);
    // The fit's percentage reads as the box's value, an item of its own.
    EXPECT_EQ(preview->CZoom().currentText(), "89 %");
    // 730 / 824 is about 0.8859, shown as 89 %. The list has no such step, so one item is added
    // for as long as the fit lasts.
    EXPECT_EQ(preview->CZoom().count(), static_cast<int>(TFPrintPreview::ZoomItems.size()) + 1);
    EXPECT_TRUE(preview->SFitWidth().isChecked());
    EXPECT_FALSE(preview->SFitPage().isChecked());
    // The painted width uses the exact zoom and not the rounded 89 %: 794 * 730 / 824 is about
    // 703.4, rounded up to 704. With 89 % it would be 707.
    EXPECT_EQ(preview->PaintBox().width(), static_cast<int>(std::ceil(794 * 730.0 / 824)));

    // The same sum for the height, with the same 30 for margins. ScreenPageSize is the size before
    // zooming, so the fit to width made above does not enter into it. The two fit buttons exclude
    // each other.
    preview->ScrollBox().setFixedHeight(600);
    preview->SFitPageClick();
    EXPECT_DOUBLE_EQ(preview->Zoom(), 600.0 / (30 + preview->ScreenPageSize().height()));
    EXPECT_TRUE(preview->SFitPage().isChecked());
    EXPECT_FALSE(preview->SFitWidth().isChecked());

    // CZoomChanged takes an item's index, so the step is looked up by its text; a fixed number
    // would break when the list changes.
    preview->CZoomChanged(preview->CZoom().findText("50 %"));
    EXPECT_DOUBLE_EQ(preview->Zoom(), 0.5);
    EXPECT_FALSE(preview->SFitPage().isChecked());
    EXPECT_EQ(preview->CZoom().currentText(), "50 %");
    EXPECT_EQ(preview->CZoom().count(), static_cast<int>(TFPrintPreview::ZoomItems.size()))
        << "the fit's item goes with the fit";
}

// Landscape builds the pages again on the turned page and keeps the zoom;
// with fewer pages than the one on display, the last page is shown.
TEST_F(Preview, OrientationRebuildsAndKeepsZoom)
{
    // The orientation has to be set before Open, because the pages are laid out for the printer's
    // page when the job is rendered.
    printer.Printer().setPageOrientation(QPageLayout::Landscape);
    Open(3);
    EXPECT_TRUE(preview->SLandscape().isChecked());
    const int landscapePages = Pages();
    // Going to the last landscape page puts the index beyond the portrait page count, so the turn
    // below has to bring it back to the last page that exists.
    preview->SLastClick();
    // 150 % is neither the opening zoom nor a fit, so a rebuild that reset the zoom would show up.
    preview->CZoomChanged(preview->CZoom().findText("150 %"));
    preview->SPortraitClick();
    EXPECT_LT(Pages(), landscapePages);
    EXPECT_EQ(preview->PageIndex(), Pages() - 1);
    EXPECT_DOUBLE_EQ(preview->Zoom(), 1.5);
    EXPECT_TRUE(preview->SPortrait().isChecked());
    EXPECT_FALSE(preview->SLandscape().isChecked());
    EXPECT_GT(preview->ScreenPageSize().height(), preview->ScreenPageSize().width());

    // Turning back must give the same page count as the first landscape layout, which shows that a
    // rebuild depends on the page and the lines and not on the layout before it. The printer
    // itself is turned too.
    preview->SLandscapeClick();
    EXPECT_EQ(Pages(), landscapePages);
    EXPECT_EQ(printer.Printer().pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_GT(preview->ScreenPageSize().width(), preview->ScreenPageSize().height());
    EXPECT_DOUBLE_EQ(preview->Zoom(), 1.5);
}

// The page saved is the one on display; the folder of a saved page is where
// the next save opens.
TEST_F(Preview, SavesTheCurrentPage)
{
    Open(2);
    ASSERT_EQ(Pages(), 2);
    manager->Common.SaveFolder = dir.path().toStdString();
    const QString first = dir.filePath("first.bmp");
    // The answer is queued before the trigger, since the action asks for the file name while it
    // runs.
    dialogs->files.push_back(first.toStdString());
    preview->MSave_BMP().trigger();
    ASSERT_EQ(dialogs->requests.size(), 1U);
    EXPECT_EQ(dialogs->requests[0].folder, dir.path().toStdString());
    EXPECT_EQ(dialogs->requests[0].filter, "Pictures *.bmp (*.bmp)");
    const QImage saved(first);
    // The file is read back and converted to RGB32, the format Shown draws in, because images of
    // different formats do not compare equal. The check against the second page proves that the
    // two pages differ, without which the first comparison would say little.
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), Shown(0));
    EXPECT_NE(saved.convertToFormat(QImage::Format_RGB32), Shown(1));

    // The second file goes into a folder of its own, so that a change of the starting folder can
    // be seen. The folder has to exist before the page is saved into it.
    QDir(dir.path()).mkdir("svg");
    const QString second = dir.filePath("svg/second.svg");
    preview->SLastClick();
    dialogs->files.push_back(second.toStdString());
    // MSave_WMF writes SVG, as its caption and the dialog's filter say, so the file is examined as
    // text.
    preview->MSave_WMF().trigger();
    ASSERT_EQ(dialogs->requests.size(), 2U);
    EXPECT_EQ(dialogs->requests[1].filter, "Scalable vector graphics *.svg (*.svg)");
    QFile svg(second);
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray text = svg.readAll();
    EXPECT_TRUE(text.contains("<svg"));
    EXPECT_TRUE(text.contains("Line 100") || text.contains("Line&#160;100") ||
                text.contains(">Line"));

    // An empty answer stands for a cancelled dialog. The request is recorded all the same, so its
    // folder shows where the second save left off: the svg folder, here with a slash at the end.
    dialogs->files.push_back(std::nullopt);
    preview->MSave_BMP().trigger();
    EXPECT_EQ(dialogs->requests[2].folder, dir.filePath("svg").toStdString() + "/");
}

// Printing from the preview asks the print dialog; cancelling prints
// nothing, confirming prints every page with the bar, which goes away again.
TEST_F(Preview, PrintsAfterThePrintDialog)
{
    const QString pdf = dir.filePath("preview.pdf");
    printer.Printer().setOutputFileName(pdf);
    Open(2);
    // Answers are used in order: the first click is cancelled, the second confirmed. The file's
    // absence in between shows that a cancelled dialog does not even start the output.
    printer.dialogAnswers = {false, true};
    preview->SPrintClick();
    EXPECT_FALSE(QFile::exists(pdf));
    preview->SPrintClick();
    EXPECT_EQ(printer.dialogsShown, 2);
    // The page count is read from the written file, so it tells what was printed and not just what
    // the preview believes. The bar keeps its final value, the number of pages, after it is
    // hidden.
    EXPECT_EQ(PdfPageCount(pdf), Pages());
    EXPECT_EQ(preview->ProgressBar().value(), Pages());
    EXPECT_FALSE(preview->LPrinting().isVisible());
    EXPECT_FALSE(preview->ProgressBar().isVisible());
}

// A job without pages: every page, zoom, print and save control is off.
TEST_F(Preview, JobWithoutPrintObject)
{
    // Kinds beyond the known ones have no print object.
    TPrintManager empty(5, printer);
    TFPrintPreview window;
    // Binding such a manager must work without a print object behind it, so what Bind sets up has
    // to allow for its absence.
    window.Bind(&empty);
    for (QAction *button : {&window.SPrint(), &window.SFirst(), &window.SPrev(), &window.SNext(),
                            &window.SLast(), &window.SFitPage(), &window.SFitWidth()})
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    EXPECT_FALSE(window.SSave().isEnabled());
    EXPECT_FALSE(window.CZoom().isEnabled());
    // False tells the caller that the key was not used, as there is neither a page to turn to nor
    // one to scroll.
    EXPECT_FALSE(window.PageKey(Qt::Key_PageDown));
}

// Fixture for the setup dialog, which needs no printer or job: a setting and a list of font names
// are enough to fill it.
class PrintSetup : public ::testing::Test {
protected:
    // The dialog as OK leaves it after edit changed the controls.
    TPrintSetting AfterOk(const TPrintSetting &start, void (*edit)(TFPrintSetup &), bool ok = true)
    {
        // A copy, so that the caller can compare the result with what it passed in. The dialog is
        // given this copy in Init and writes into it on OK.
        TPrintSetting setting = start;
        TFPrintSetup dialog;
        dialog.Init(setting, fonts);
        edit(dialog);
        // exec blocks until the dialog closes, so the click is queued beforehand and runs inside
        // the dialog's own event loop. Passing the dialog as context drops the click should the
        // dialog be gone by then.
        QTimer::singleShot(0, &dialog, [&dialog, ok] {
            // The buttons are found by object name, so renaming BOK or BCancel breaks this lookup.
            dialog.findChild<QPushButton *>(ok ? "BOK" : "BCancel")->click();
        });
        EXPECT_EQ(dialog.exec(), ok ? QDialog::Accepted : QDialog::Rejected);
        return setting;
    }
    std::vector<std::string> fonts = {"Arial", "Courier New", "DejaVu Sans", "Liberation Mono"};
};

// The controls carry their names, by which drivers and the accessibility
// tree find them.
TEST_F(Preview, ControlsAreNamed)
{
    Open(1);
    // Actions, menus and widgets share one table because the name belongs to QObject, their common
    // base.
    const std::pair<const QObject *, const char *> controls[] = {
        {&preview->ToolBarDetail(), "ToolBarDetail"},
        {&preview->SPrint(), "SPrint"},
        {&preview->SPortrait(), "SPortrait"},
        {&preview->SLandscape(), "SLandscape"},
        {&preview->SSave(), "SSave"},
        {&preview->PopupSave(), "PopupSave"},
        {&preview->MSave_BMP(), "MSave_BMP"},
        {&preview->MSave_WMF(), "MSave_WMF"},
        {&preview->SPrintSetting(), "SPrintSetting"},
        {&preview->SFirst(), "SFirst"},
        {&preview->SPrev(), "SPrev"},
        {&preview->LPage(), "LPage"},
        {&preview->SNext(), "SNext"},
        {&preview->SLast(), "SLast"},
        {&preview->CZoom(), "CZoom"},
        {&preview->SFitPage(), "SFitPage"},
        {&preview->SFitWidth(), "SFitWidth"},
        {&preview->SClose(), "SClose"},
        {&preview->ScrollBox(), "ScrollBox"},
        {&preview->PaintBox(), "PaintBox"},
        {&preview->LPrinting(), "LPrinting"},
        {&preview->ProgressBar(), "ProgressBar"},
    };
    for (const auto &[control, name] : controls)
        EXPECT_EQ(control->objectName(), name);
    // What has no text of its own is named for screen readers.
    EXPECT_EQ(preview->SSave().accessibleName(), "Save into file");
    EXPECT_EQ(preview->CZoom().accessibleName(), "Zoom factor");
}

TEST_F(PrintSetup, ControlsAreNamed)
{
    TFPrintSetup dialog;
    // Init is not called here, so the names have to be there as soon as the dialog is constructed.
    const std::pair<const QObject *, const char *> controls[] = {
        {&dialog.PC(), "PC"},
        {&dialog.PGPrint(), "PGPrint"},
        {&dialog.CPrint_PrintPreviewInit(), "CPrint_PrintPreviewInit"},
        {&dialog.CHPrint_PrintPreviewMaximalize(), "CHPrint_PrintPreviewMaximalize"},
        {&dialog.CPrint_FontName(), "CPrint_FontName"},
        {&dialog.CPrint_FontNameHeader(), "CPrint_FontNameHeader"},
        {&dialog.CPrint_FontNameFooter(), "CPrint_FontNameFooter"},
        {&dialog.EPrint_FontHeight(), "EPrint_FontHeight"},
        {&dialog.EPrint_FontHeightHeader(), "EPrint_FontHeightHeader"},
        {&dialog.EPrint_FontHeightFooter(), "EPrint_FontHeightFooter"},
        {&dialog.CPrint_HeaderType(), "CPrint_HeaderType"},
        {&dialog.CPrint_FooterType(), "CPrint_FooterType"},
        {&dialog.EPrint_CustomHeaderText(), "EPrint_CustomHeaderText"},
        {&dialog.CPrint_RightFooterMask(), "CPrint_RightFooterMask"},
        {&dialog.EPrint_TextRowGap(), "EPrint_TextRowGap"},
        {&dialog.EPrint_TreeLevelIndentSpaceCount(), "EPrint_TreeLevelIndentSpaceCount"},
        {&dialog.EPrint_GraphGapFactorWidth(), "EPrint_GraphGapFactorWidth"},
        {&dialog.EPrint_GraphGapFactorHeight(), "EPrint_GraphGapFactorHeight"},
        {&dialog.EPrint_GraphHowManyCol(), "EPrint_GraphHowManyCol"},
        {&dialog.EPrint_GraphHowManyRow(), "EPrint_GraphHowManyRow"},
        {&dialog.CPrint_GraphColor(), "CPrint_GraphColor"},
        {&dialog.CHPrint_Legend(), "CHPrint_Legend"},
        {&dialog.CHPrint_Title(), "CHPrint_Title"},
        {&dialog.CHPrint_TitleX(), "CHPrint_TitleX"},
        {&dialog.CHPrint_TitleY(), "CHPrint_TitleY"},
        {&dialog.CHPrint_VerticalGrid(), "CHPrint_VerticalGrid"},
        {&dialog.CHPrint_HorizontalGrid(), "CHPrint_HorizontalGrid"},
    };
    for (const auto &[control, name] : controls)
        EXPECT_EQ(control->objectName(), name);
}

TEST_F(PrintSetup, CaptionsAndLabels)
{
    TFPrintSetup dialog;
    TPrintSetting setting;
    // A default setting fills the controls, so the values checked at the end of this test are the
    // defaults of TPrintSetting as the dialog shows them.
    dialog.Init(setting, fonts);
    EXPECT_EQ(dialog.windowTitle(), "Printing setting");
    QStringList tabs, inner;
    for (int i = 0; i < dialog.PC().count(); ++i)
        tabs << dialog.PC().tabText(i);
    for (int i = 0; i < dialog.PGPrint().count(); ++i)
        inner << dialog.PGPrint().tabText(i);
    EXPECT_EQ(tabs, QStringList({"Base", "Common", "Graph adjustment"}));
    EXPECT_EQ(inner, QStringList({"Text report", "Graph report"}));
    EXPECT_EQ(dialog.PC().currentIndex(), 0);
    EXPECT_EQ(dialog.PGPrint().currentIndex(), 0);

    // Texts are gathered from the whole dialog by kind of control, on hidden tabs as well, because
    // findChildren searches the full tree regardless of visibility.
    QStringList shown;
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        shown << ShownText(label->text());
    for (const QCheckBox *box : dialog.findChildren<QCheckBox *>())
        shown << ShownText(box->text());
    for (const QGroupBox *group : dialog.findChildren<QGroupBox *>())
        shown << group->title();
    for (const QPushButton *button : dialog.findChildren<QPushButton *>())
        shown << ShownText(button->text());
    const QStringList expected = {
        "\"Print preview\" dialog initialization:",
        "Show printer setup dialog before print",
        "Maximalize \"Print preview\" dialog",
        " Default font ",
        " Header font ",
        " Footer font ",
        "Name:",
        "Size [millimeters]:",
        "Header printing:",
        "Footer printing:",
        "Custom text for header:",
        "Footer mask for date:",
        "Gap between rows [millimetrers] :",
        "Ident spaces for next level (in list):",
        "Horizontal gap between graphs [as ratio from page width 0-1] :",
        "Vertical gap between graphs [as ratio from page height 0-1] :",
        "Graph columns count:",
        "Graph rows count:",
        "Optional graph updates before print",
        "Graph backcolor:",
        "Legend",
        "Main title",
        "X axis title (bottom)",
        "Y axis title (left)",
        "Vertical grid",
        "Horizontal grid",
        "OK",
        "Cancel",
    };
    // Looks for membership and not for equal lists, so the order of controls is free and further
    // texts may exist. The spelling counts to the letter, including leading and trailing spaces.
    for (const QString &text : expected)
        EXPECT_TRUE(shown.contains(text)) << text.toStdString();
    QStringList footerNames;
    for (int i = 0; i < dialog.CPrint_FooterType().count(); ++i)
        footerNames << dialog.CPrint_FooterType().itemText(i);
    EXPECT_EQ(footerNames, QStringList({"No footer", "Footer with pages", "Footer without pages",
                                        "Pages only"}));
    EXPECT_EQ(dialog.CPrint_RightFooterMask().currentText(), "dd.mm.yyyy hh:mm");
    EXPECT_EQ(dialog.CPrint_PrintPreviewInit().currentText(), "Fit width");
    EXPECT_EQ(dialog.EPrint_FontHeight().text(), "3.5");
    EXPECT_EQ(dialog.EPrint_GraphGapFactorWidth().text(), "0.1");
    EXPECT_EQ(dialog.CPrint_FontNameHeader().currentText(), "Arial");
}

// What OK writes, with its fallbacks; Cancel writes nothing.
TEST_F(PrintSetup, OkWritesBackAndCancelWritesNothing)
{
    // Header type 7 lies beyond the list and the font is not among the fixture's names. Were OK to
    // write back whatever the lists happen to show, both values would be lost just by opening and
    // confirming the dialog.
    TPrintSetting odd;
    odd.SetHeaderType(7);
    odd.SetFontName("Missing Font");
    // Untouched controls give the setting back as it was, also the values
    // no list item stands for.
    EXPECT_EQ(AfterOk(odd, [](TFPrintSetup &) {}), odd);

    // Lambdas without captures convert to plain function pointers, so a case can hold its edit and
    // its check side by side. An edit that captured something would not compile here.
    struct Case {
        const char *what;
        void (*edit)(TFPrintSetup &);
        bool (*holds)(const TPrintSetting &);
    };
    // The two number cases differ on purpose: a gap takes a comma as decimal mark, so "0,25"
    // becomes 0.25, while a font size needs a full stop, and "4,5" is among the refused entries of
    // the next test.
    const Case cases[] = {
        {"comma in a gap", [](TFPrintSetup &d) { d.EPrint_GraphGapFactorWidth().setText("0,25"); },
         [](const TPrintSetting &s) { return s.GraphGapFactorWidth() == 0.25; }},
        {"full stop in a font size", [](TFPrintSetup &d) { d.EPrint_FontHeight().setText("4.25"); },
         [](const TPrintSetting &s) { return s.FontHeight() == 4.25; }},
        {"lists",
         [](TFPrintSetup &d) {
             d.CPrint_HeaderType().setCurrentIndex(1);
             d.CPrint_FooterType().setCurrentIndex(3);
             d.CPrint_RightFooterMask().setCurrentIndex(0);
             d.CPrint_PrintPreviewInit().setCurrentIndex(0);
             d.CPrint_FontName().setCurrentText("Liberation Mono");
             d.EPrint_CustomHeaderText().setText("Mine");
         },
         [](const TPrintSetting &s) {
             return s.HeaderType() == 1 && s.FooterType() == 3 && s.RightFooterMask() == 0 &&
                    s.PrintPreviewInit() == 0 && s.FontName() == "Liberation Mono" &&
                    s.CustomHeaderText() == "Mine";
         }},
        {"check boxes and colour",
         [](TFPrintSetup &d) {
             d.CHPrint_ShowPrinterDialogBeforePrint().setChecked(true);
             d.CHPrint_PrintPreviewMaximalize().setChecked(true);
             d.CHPrint_Legend().setChecked(false);
             d.CHPrint_HorizontalGrid().setChecked(false);
             // The colour is chosen by its name and checked by its value, which ties the list's
             // text to the colour written.
             d.CPrint_GraphColor().setCurrentIndex(d.CPrint_GraphColor().findText("Violet"));
         },
         [](const TPrintSetting &s) {
             // Title was left alone by the edit and must still be set, so a check box written into
             // its neighbour's field would be noticed.
             return s.ShowPrinterDialogBeforePrint() && s.PrintPreviewMaximalize() && !s.Legend() &&
                    s.Title() && !s.HorizontalGrid() && s.GraphColor() == RGBColor(74, 61, 245);
         }},
    };
    const TPrintSetting defaults;
    // Both runs of a case start from the defaults, so cases do not build on one another. The
    // cancelled run makes the same edit and must leave the setting untouched.
    for (const Case &c : cases) {
        EXPECT_TRUE(c.holds(AfterOk(defaults, c.edit))) << c.what;
        EXPECT_EQ(AfterOk(defaults, c.edit, false), defaults) << c.what << ", cancelled";
    }
}

// A number the print cannot use is refused where it was typed, with what
// the field takes; the dialog stays open and the setting as it was.
TEST_F(PrintSetup, UnusableNumbersAreRefusedWithTheirRange)
{
    // This fixture installs no dialog service, so the test brings its own to catch the messages
    // and puts the previous one back at the end.
    auto service = std::make_unique<ScriptedDialogs>();
    ScriptedDialogs *dialogs = service.get();
    auto previous = SetDialogService(std::move(service));
    const struct {
        // A pointer to the accessor picks the field under test, so one loop serves them; it is
        // applied to a new dialog in each round.
        QLineEdit &(TFPrintSetup::*field)() const;
        const char *text;
        const char *message;
    } cases[] = {
        {&TFPrintSetup::EPrint_FontHeight, "4,5",
         "The default font's size: \"4,5\" is not a number (with a full stop) from 0.5 to 50."},
        {&TFPrintSetup::EPrint_FontHeightFooter, "-2",
         "The footer font's size: \"-2\" is not a number (with a full stop) from 0.5 to 50."},
        {&TFPrintSetup::EPrint_FontHeightHeader, "abc",
         "The header font's size: \"abc\" is not a number (with a full stop) from 0.5 to 50."},
        {&TFPrintSetup::EPrint_GraphHowManyCol, "0",
         "The graph columns count: \"0\" is not a whole number from 1 to 20."},
        {&TFPrintSetup::EPrint_GraphHowManyRow, "",
         "The graph rows count: \"\" is not a whole number from 1 to 20."},
        {&TFPrintSetup::EPrint_TextRowGap, "1.5",
         "The gap between rows: \"1.5\" is not a whole number from 0 to 50."},
        {&TFPrintSetup::EPrint_GraphGapFactorHeight, "2",
         "The vertical gap between graphs: \"2\" is not a number from 0 to 0.45."},
    };
    for (const auto &c : cases) {
        // Names the typed text in failure output, since the checks below look the same for each
        // case.
        SCOPED_TRACE(c.text);
        TPrintSetting setting;
        TFPrintSetup dialog;
        dialog.Init(setting, fonts);
        (dialog.*c.field)().setText(c.text);
        // The dialog is not run with exec, because a refused OK would leave it open and exec would
        // not return. An accepted OK would set the result to 1, so 0 shows the refusal.
        dialog.findChild<QPushButton *>("BOK")->click();
        // Comparing the whole list also demands exactly one message: a second complaint about the
        // same field would fail.
        EXPECT_EQ(dialogs->messages, std::vector<std::string>{c.message});
        // Both records are emptied so that the next round sees its own message alone.
        dialogs->messages.clear();
        dialogs->shown.clear();
        EXPECT_EQ(dialog.result(), 0) << "the dialog stays open";
        EXPECT_EQ(setting, TPrintSetting());
    }
    SetDialogService(std::move(previous));
}

TEST_F(PrintSetup, EntryForOtherDialogs)
{
    TPrintSetting setting;
    // EditPrintSettings makes its dialog itself and returns when it is closed, so the test cannot
    // hold a pointer to it beforehand. The queued call runs while the dialog is open and finds it
    // as the active modal widget.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<TFPrintSetup *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->EPrint_CustomHeaderText().setText("From the settings");
        dialog->findChild<QPushButton *>("BOK")->click();
    });
    // True means confirmed with OK; the edited text must then have reached the caller's setting.
    EXPECT_TRUE(EditPrintSettings(nullptr, setting, fonts));
    EXPECT_EQ(setting.CustomHeaderText(), "From the settings");
}

} // namespace
