/*
 * Shows the rendered pages of one print job, a page at a time, and turns clicks and keys into
 * paging, zooming, turning, printing and saving. The page index and the zoom are the view's state:
 * handlers change them and call Layout, which sizes, places and repaints the page box and
 * refreshes the buttons. A new orientation or new print settings go through Rebuild, which renders
 * the job again first. ShowPrintPreview renders the pages, binds the job and runs the window.
 * PrintWithDialogs takes a job from file question to error message and works without the window
 * too.
 */
#include "printing/views/printpreview.h"

#include "core/generalhelpers.h"
#include "platform/busycursor.h"
#include "platform/dialogs.h"
#include "printing/printerservice.h"
#include "printing/printmanager.h"
#include "printing/views/printsetup.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QProgressBar>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QSvgGenerator>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The page on display, white with a black outline, the page picture
// stretched over all of it.
class TPageBox : public QWidget {
public:
    // Both arguments are kept as references to the window's own members, so Bind and the page
    // buttons need not tell this widget anything; they only have to cause a repaint.
    TPageBox(QWidget *parent, TPrintManager *const &manager, const int &pageIndex)
        : QWidget(parent), m_manager(manager), m_pageIndex(pageIndex)
    {
        setObjectName("PaintBox");
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Asked for at each paint and not kept, so a Render that replaces the pages leaves no
        // stale pointer here.
        const QPicture *page = m_manager ? m_manager->GetPage(m_pageIndex) : nullptr;
        if (page == nullptr)
            return;
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(Qt::black);
        // A one-pixel pen draws the right and bottom edges at x + width and y + height, so without
        // the -1 they would fall outside the widget and be clipped. A box 100 wide gets its edges
        // at 0 and 99.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        DrawPictureIn(painter, *page, rect());
    }

private:
    TPrintManager *const &m_manager;
    const int &m_pageIndex;
};

std::string ProgramFolder()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + "/").toStdString();
}

// The program's own pictures; a library used without them shows none.
QIcon Icon(const char *name)
{
    const QString path = QString(":/icons/%1.svg").arg(name);
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

} // namespace

// The constructor stores the number before the space as the item's data. The space matters: "100%"
// would parse as 0, which is FitItem. Refresh looks for the text "100 %", so that entry has to
// stay.
const QStringList TFPrintPreview::ZoomItems = {"10 %",  "20 %",  "30 %", "40 %", "50 %",
                                               "60 %",  "70 %",  "80 %", "90 %", "100 %",
                                               "150 %", "200 %", "300 %"};

TFPrintPreview::TFPrintPreview(QWidget *parent) : QDialog(parent)
{
    setWindowTitle("Print preview");
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName("ToolBarDetail");
    m_toolBar->setIconSize(QSize(24, 24));
    auto button = [this](const char *name, const char *icon, const char *hint, auto handler) {
        auto *action = m_toolBar->addAction(Icon(icon), hint);
        action->setObjectName(name);
        action->setToolTip(hint);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    m_print = button("SPrint", "print", "Print..", &TFPrintPreview::SPrintClick);
    m_toolBar->addSeparator();
    m_portrait =
        button("SPortrait", "preview_portrait", "Portrait", &TFPrintPreview::SPortraitClick);
    m_landscape =
        button("SLandscape", "preview_landscape", "Landscape", &TFPrintPreview::SLandscapeClick);
    // The two orientation buttons are in no action group, so a click toggles just the one clicked;
    // each handler sets both itself. The two fit buttons work the same way.
    m_portrait->setCheckable(true);
    m_landscape->setCheckable(true);
    m_toolBar->addSeparator();
    m_popupSave = new QMenu(this);
    m_popupSave->setObjectName("PopupSave");
    m_saveBitmap = m_popupSave->addAction("Current page as .bmp..");
    m_saveBitmap->setObjectName("MSave_BMP");
    // The vector picture is SVG on this platform.
    m_saveVector = m_popupSave->addAction("Current page as .svg..");
    m_saveVector->setObjectName("MSave_WMF");
    connect(m_saveBitmap, &QAction::triggered, this, [this] { SaveCurrentPage(false); });
    connect(m_saveVector, &QAction::triggered, this, [this] { SaveCurrentPage(true); });
    m_save = new QToolButton(m_toolBar);
    m_save->setObjectName("SSave");
    m_save->setIcon(Icon("save_into_file"));
    m_save->setToolTip("Save into file");
    // A button of a picture only and the zoom box are named for screen
    // readers as for the eye.
    m_save->setAccessibleName("Save into file");
    m_save->setMenu(m_popupSave);
    m_save->setPopupMode(QToolButton::InstantPopup);
    m_toolBar->addWidget(m_save);
    m_printSetting = button("SPrintSetting", "settings", "Print settings..",
                            &TFPrintPreview::SPrintSettingClick);
    m_toolBar->addSeparator();
    m_first = button("SFirst", "preview_first", "First page.", &TFPrintPreview::SFirstClick);
    m_prev = button("SPrev", "preview_prev", "Previous page", &TFPrintPreview::SPrevClick);
    m_pageLabel = new QLabel(m_toolBar);
    m_pageLabel->setObjectName("LPage");
    m_pageLabel->setContentsMargins(6, 0, 6, 0);
    m_toolBar->addWidget(m_pageLabel);
    m_next = button("SNext", "preview_next", "Next page", &TFPrintPreview::SNextClick);
    m_last = button("SLast", "preview_last", "Last page", &TFPrintPreview::SLastClick);
    m_toolBar->addSeparator();
    m_zoomBox = new QComboBox(m_toolBar);
    m_zoomBox->setObjectName("CZoom");
    m_zoomBox->setToolTip("Zoom factor");
    m_zoomBox->setAccessibleName("Zoom factor");
    for (const QString &item : ZoomItems)
        m_zoomBox->addItem(item, item.section(' ', 0, 0).toInt());
    // Adding the first item selected it; -1 undoes that, and Refresh takes -1 to mean that no zoom
    // has been chosen yet.
    m_zoomBox->setCurrentIndex(-1);
    m_zoomBox->setMinimumContentsLength(6);
    connect(m_zoomBox, &QComboBox::activated, this, &TFPrintPreview::CZoomChanged);
    m_toolBar->addWidget(m_zoomBox);
    m_fitPage =
        button("SFitPage", "preview_fit_page", "Fit to page", &TFPrintPreview::SFitPageClick);
    m_fitWidth = button("SFitWidth", "preview_fit_width", "Fit to page width",
                        &TFPrintPreview::SFitWidthClick);
    m_fitPage->setCheckable(true);
    m_fitWidth->setCheckable(true);
    m_toolBar->addSeparator();
    m_close = button("SClose", "exit", "Exit", &QDialog::close);
    layout->addWidget(m_toolBar);

    m_scrollBox = new QScrollArea(this);
    m_scrollBox->setObjectName("ScrollBox");
    m_scrollBox->setWidgetResizable(false);
    const TColor gray = ColorSelectedGray;
    // TColor is read with red in the lowest byte. A value of 0xC0B0A0 would give rgb(160, 176,
    // 192).
    m_scrollBox->setStyleSheet(
        QString("QScrollArea#ScrollBox > QWidget > QWidget { background: rgb(%1, %2, %3); }")
            .arg(gray & 0xff)
            .arg((gray >> 8) & 0xff)
            .arg((gray >> 16) & 0xff));
    m_sheet = new QWidget;
    m_sheet->setObjectName("Sheet");
    m_paintBox = new TPageBox(m_sheet, m_manager, m_pageIndex);
    m_paintBox->setAttribute(Qt::WA_StyledBackground, false);
    m_scrollBox->setWidget(m_sheet);
    layout->addWidget(m_scrollBox, 1);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(6, 3, 6, 3);
    m_printingLabel = new QLabel("Printing..", this);
    m_printingLabel->setObjectName("LPrinting");
    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName("ProgressBar");
    bottom->addWidget(m_printingLabel);
    bottom->addWidget(m_progressBar, 1);
    layout->addLayout(bottom);
    m_printingLabel->hide();
    m_progressBar->hide();

    // The window sees Page Up and Page Down before its controls do.
    for (QWidget *widget : findChildren<QWidget *>())
        widget->installEventFilter(this);
    m_sheet->installEventFilter(this);
    m_scrollBox->viewport()->installEventFilter(this);
    resize(900, 720);
}

int TFPrintPreview::PageCount() const
{
    const TPrintObject *object = m_manager ? m_manager->GetPrintObject() : nullptr;
    return object ? object->GetPageCount() : 0;
}

void TFPrintPreview::Bind(TPrintManager *manager)
{
    // Only the pointer is kept: the manager has to outlive the window. Nothing is rendered or laid
    // out here, so a window already on show needs Layout as well.
    m_manager = manager;
    Refresh();
}

void TFPrintPreview::Refresh()
{
    m_screenPixelsPerMmX = logicalDpiX() / 25.4;
    m_screenPixelsPerMmY = logicalDpiY() / 25.4;
    // The zoom itself stays; a fit zoom keeps showing its own percentage.
    if (m_zoomBox->currentIndex() < 0) {
        const QSignalBlocker blocker(m_zoomBox);
        m_zoomBox->setCurrentIndex(m_zoomBox->findText("100 %"));
    }
    if (m_manager != nullptr) {
        const bool portrait = m_manager->PrinterService().Printer().pageLayout().orientation() ==
                              QPageLayout::Portrait;
        m_portrait->setChecked(portrait);
        m_landscape->setChecked(!portrait);
    }
    UpdateButtons();
}

void TFPrintPreview::UpdateButtons()
{
    // Relies on m_pageIndex being below the page count. With 3 pages and index 2, 2 + 1 equals 3
    // and Next goes off; a single page leaves all four page buttons off.
    const int n = PageCount();
    for (QAction *action : {m_print, m_fitPage, m_fitWidth})
        action->setEnabled(n > 0);
    m_save->setEnabled(n > 0);
    m_zoomBox->setEnabled(n > 0);
    m_first->setEnabled(n > 1);
    m_last->setEnabled(n > 1);
    m_prev->setEnabled(n > 0 && m_pageIndex != 0);
    m_next->setEnabled(n > 0 && m_pageIndex + 1 != n);
    m_pageLabel->setText(QString("Page: %1").arg(m_pageIndex + 1));
}

QSize TFPrintPreview::ScreenPageSize() const
{
    const TPrintObject *object = m_manager ? m_manager->GetPrintObject() : nullptr;
    if (object == nullptr)
        return {};
    // Rounded up to whole pixels: A4 at 96 dpi, 210 x 297 mm, is 793.7 x 1122.5 and becomes 794 x
    // 1123.
    return QSize(static_cast<int>(std::ceil(object->pageWidthMm() * m_screenPixelsPerMmX)),
                 static_cast<int>(std::ceil(object->pageHeightMm() * m_screenPixelsPerMmY)));
}

void TFPrintPreview::Layout()
{
    if (m_manager == nullptr || m_manager->GetPrintObject() == nullptr)
        return;
    const QSize page = ScreenPageSize();
    const int width = static_cast<int>(std::ceil(page.width() * m_zoom));
    const int height = static_cast<int>(std::ceil(page.height() * m_zoom));
    m_paintBox->resize(width, height);
    // The client area as it will be: without scroll bars, less the vertical
    // one when the page is taller than the box.
    QSize client = m_scrollBox->maximumViewportSize();
    // Taking off the bar's width beforehand keeps the centring right, as the bar appears only
    // after the sheet is resized below. A page 1123 high needs 1133 with its margins, so a box 660
    // high loses the bar's width.
    if (height + 2 * m_pageMargin > client.height())
        client.rwidth() -= m_scrollBox->verticalScrollBar()->sizeHint().width();
    int left = m_pageMargin;
    int sheetWidth = width + 2 * m_pageMargin;
    // Centred when it fits; a page that fits only without its side margins
    // is centred too, rather than scrolled by a few pixels.
    if (client.width() >= width) {
        // With 880 to fill and a page of 794, left is 43. With 800 it is 3, less than the margin
        // of 5.
        left = (client.width() - width) / 2;
        sheetWidth = client.width();
    }
    // At least the height of the box, so the sheet's gray covers all of it. The page stays at the
    // top margin and is not centred vertically.
    const int sheetHeight = std::max(client.height(), height + 2 * m_pageMargin);
    m_sheet->resize(sheetWidth, sheetHeight);
    m_paintBox->move(left, m_pageMargin);
    // Needed when only the page index changed: the geometry is then the same, and resize and move
    // cause no repaint.
    m_paintBox->update();
    UpdateButtons();
}

bool TFPrintPreview::IsFitItem(int index) const
{
    // The range check comes first because itemData of a bad index is an empty variant, whose toInt
    // is 0, the same as FitItem.
    return index >= 0 && index < m_zoomBox->count() &&
           m_zoomBox->itemData(index).toInt() == FitItem;
}

void TFPrintPreview::ShowFitZoom()
{
    // The fit's percentage is an item of its own at the top while it shows:
    // the box reads it as its value, as a screen reader does.
    const QString text = QString("%1 %").arg(static_cast<int>(std::ceil(100 * m_zoom - 1e-9)));
    const QSignalBlocker blocker(m_zoomBox);
    if (!IsFitItem(0))
        m_zoomBox->insertItem(0, text, FitItem);
    m_zoomBox->setItemText(0, text);
    m_zoomBox->setCurrentIndex(0);
    Layout();
}

void TFPrintPreview::SFitWidthClick()
{
    m_fitPage->setChecked(false);
    m_fitWidth->setChecked(true);
    // The margin term leaves some room beside the page. A box 900 wide and a page of 794 give 900
    // / (30 + 794) = 1.092, so the page is laid out 868 wide. The factor is worked out at the
    // click; resizing the window or rebuilding the job keeps it.
    m_zoom = double(m_scrollBox->width()) / (6 * m_pageMargin + ScreenPageSize().width());
    ShowFitZoom();
}

void TFPrintPreview::SFitPageClick()
{
    m_fitWidth->setChecked(false);
    m_fitPage->setChecked(true);
    m_zoom = double(m_scrollBox->height()) / (6 * m_pageMargin + ScreenPageSize().height());
    ShowFitZoom();
}

void TFPrintPreview::CZoomChanged(int index)
{
    if (index < 0 || IsFitItem(index))
        return;
    m_fitPage->setChecked(false);
    m_fitWidth->setChecked(false);
    const QSignalBlocker blocker(m_zoomBox);
    if (IsFitItem(0)) {
        // Removing item 0 moves the rest up by one. With a fit on show "100 %" sits at index 10
        // and has to be looked up at 9 afterwards.
        m_zoomBox->removeItem(0);
        --index;
    }
    m_zoomBox->setCurrentIndex(index);
    m_zoom = m_zoomBox->itemData(index).toInt() / 100.0;
    Layout();
    // Takes the focus off the combo box, where the arrow keys would change the zoom instead of
    // scrolling the page.
    m_scrollBox->setFocus();
}

void TFPrintPreview::SFirstClick()
{
    m_pageIndex = 0;
    Layout();
}

void TFPrintPreview::SPrevClick()
{
    if (m_pageIndex > 0)
        --m_pageIndex;
    Layout();
}

void TFPrintPreview::SNextClick()
{
    if (m_pageIndex + 1 < PageCount())
        ++m_pageIndex;
    Layout();
}

void TFPrintPreview::SLastClick()
{
    m_pageIndex = std::max(0, PageCount() - 1);
    Layout();
}

void TFPrintPreview::ScrollBy(int pixels)
{
    QScrollBar *bar = m_scrollBox->verticalScrollBar();
    if (bar->maximum() != bar->minimum())
        bar->setValue(bar->value() + pixels);
}

bool TFPrintPreview::PageKey(int key)
{
    if (m_manager == nullptr || m_manager->GetPrintObject() == nullptr)
        return false;
    // The keys turn pages until there is none left in that direction, then scroll by 250 pixels.
    // On the last of 3 pages, index 2, Page Down scrolls since 2 + 1 >= 3; a single page scrolls
    // both ways.
    if (key == Qt::Key_PageUp) {
        if (m_pageIndex != 0) {
            if (m_prev->isEnabled())
                SPrevClick();
        } else {
            ScrollBy(-250);
        }
        return true;
    }
    if (key == Qt::Key_PageDown) {
        if (m_pageIndex + 1 >= PageCount())
            ScrollBy(250);
        else if (m_next->isEnabled())
            SNextClick();
        return true;
    }
    return false;
}

bool TFPrintPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Returning true stops the event before the focused control sees it; a combo box, say,
        // would otherwise take Page Down as a change of its own item.
        if ((key == Qt::Key_PageUp || key == Qt::Key_PageDown) && PageKey(key))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFPrintPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The starting zoom is applied on the first show only, so hiding and showing the window keeps
    // the zoom the user chose.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // The fit zooms measure the scroll box at its final size.
    layout()->activate();
    const TPrintObject *object = m_manager ? m_manager->GetPrintObject() : nullptr;
    // 1 applies the zoom box's current item, 2 fits the width and 3 the height; any other value
    // lays the page out at the present zoom. Without a job it is 1.
    const int init = object ? object->Setting.PrintPreviewInit() : 1;
    if (init == 2)
        SFitWidthClick();
    else if (init == 3)
        SFitPageClick();
    else if (init == 1)
        CZoomChanged(m_zoomBox->currentIndex());
    else
        Layout();
}

void TFPrintPreview::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    Layout();
}

void TFPrintPreview::Rebuild()
{
    TPrintObject *object = m_manager ? m_manager->GetPrintObject() : nullptr;
    if (object == nullptr)
        return;
    TBusyCursor busy;
    // Has to run first: the new orientation or settings may change both the number of pages and
    // their size, which the lines below depend on. Being on index 4 with 3 pages left gives min(4,
    // 2) = 2.
    object->Render();
    // Fewer pages than before: the last one is shown.
    m_pageIndex = std::min(m_pageIndex, std::max(0, object->GetPageCount() - 1));
    Refresh();
    Layout();
}

void TFPrintPreview::SPortraitClick()
{
    // The click has already toggled the button, so clicking the active one would leave it
    // unchecked without this line.
    m_portrait->setChecked(true);
    m_landscape->setChecked(false);
    if (m_manager == nullptr)
        return;
    m_manager->PrinterService().Printer().setPageOrientation(QPageLayout::Portrait);
    Rebuild();
}

void TFPrintPreview::SLandscapeClick()
{
    m_portrait->setChecked(false);
    m_landscape->setChecked(true);
    if (m_manager == nullptr)
        return;
    m_manager->PrinterService().Printer().setPageOrientation(QPageLayout::Landscape);
    Rebuild();
}

void TFPrintPreview::SPrintClick()
{
    if (m_manager == nullptr || m_manager->GetPrintObject() == nullptr)
        return;
    if (!m_manager->PrinterDialog(this))
        return;
    // The label and the bar go away again on every way out.
    struct Hide {
        TFPrintPreview *window;
        ~Hide()
        {
            window->m_printingLabel->hide();
            window->m_progressBar->hide();
        }
    } hide{this};
    m_printingLabel->show();
    m_progressBar->show();
    PrintWithDialogs(*m_manager, false, [this](int done, int count) {
        m_progressBar->setRange(0, count);
        m_progressBar->setValue(done);
        // The event loop does not run while PrintWithDialogs is busy, so without this call the
        // label and the bar would not be repainted as the pages go by.
        QApplication::processEvents();
    });
}

void TFPrintPreview::SPrintSettingClick()
{
    TPrintObject *object = m_manager ? m_manager->GetPrintObject() : nullptr;
    if (object == nullptr)
        return;
    TFPrintSetup dialog(this);
    // The dialog edits the job's setting in place, and only on OK. The pages still show the old
    // settings at that point, hence Rebuild.
    dialog.Init(object->Setting, m_manager->PrinterService().FontNames());
    if (object->IsGraphGrid())
        dialog.ShowGraphReport();
    if (dialog.exec() == QDialog::Accepted)
        Rebuild();
}

void TFPrintPreview::SaveCurrentPage(bool vector)
{
    const QPicture *page = m_manager ? m_manager->GetPage(m_pageIndex) : nullptr;
    if (page == nullptr)
        return;
    const std::optional<std::string> file = Dialogs().SaveFileName(PictureSaveRequest(
        "Save into file", m_manager->Common.SaveFolder, ProgramFolder(), vector));
    if (!file)
        return;
    // Stays empty on success. The message is shown after the inner block, once the busy cursor is
    // gone.
    QString reason;
    {
        TBusyCursor busy;
        // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
        // save leaves an existing file as it was.
        QSaveFile out(QString::fromStdString(*file));
        if (!out.open(QIODevice::WriteOnly)) {
            reason = out.errorString();
        } else {
            bool written = true;
            const QRect bounds = page->boundingRect();
            if (vector) {
                const TPrintObject *object = m_manager->GetPrintObject();
                QSvgGenerator svg;
                svg.setOutputDevice(&out);
                svg.setSize(bounds.size());
                svg.setViewBox(bounds);
                // Dots per inch from the job's pixels per millimetre: 23.622 * 25.4 = 599.9988 is
                // rounded to 600, where truncating would give 599.
                svg.setResolution(static_cast<int>(std::lround(object->pixelsPerMmX() * 25.4)));
                QPainter painter;
                written = painter.begin(&svg);
                if (written) {
                    DrawPictureIn(painter, *page, bounds);
                    // Ending the painter writes out the SVG, so it has to come before commit.
                    written = painter.end();
                }
            } else {
                // At its size on screen: the page in printer pixels would be
                // a bitmap of hundreds of megabytes.
                QImage image(ScreenPageSize(), QImage::Format_RGB32);
                image.fill(Qt::white);
                QPainter painter(&image);
                DrawPictureIn(painter, *page, image.rect());
                painter.end();
                written = image.save(&out, "BMP");
            }
            if (!written)
                reason = "the picture could not be drawn";
            else if (!out.commit())
                reason = out.errorString();
        }
    }
    if (!reason.isEmpty()) {
        Dialogs().Error("The picture could not be saved to " + *file + ": " + reason.toStdString());
        return;
    }
    m_manager->Common.SaveFolder = FolderOf(*file);
}

void ShowPrintPreview(TPrintManager &manager, QWidget *parent)
{
    TPrintObject *object = manager.GetPrintObject();
    if (object != nullptr) {
        TBusyCursor busy;
        object->Render();
    }
    TFPrintPreview preview(parent);
    preview.Bind(&manager);
    if (object != nullptr && object->Setting.PrintPreviewMaximalize())
        preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    preview.exec();
}

bool PrintWithDialogs(TPrintManager &manager, bool render, const TPrintProgress &progress,
                      std::string *pdfFile)
{
    TPrintObject *object = manager.GetPrintObject();
    if (object == nullptr)
        return false;
    if (render) {
        TBusyCursor busy;
        object->Render();
    }
    // Asked after rendering and before printing. No question means that no file is needed; a
    // cancelled dialog ends the job without a message.
    if (const std::optional<TFileDialogRequest> question = manager.PdfFileQuestion()) {
        const std::optional<std::string> file = Dialogs().SaveFileName(*question);
        if (!file)
            return false;
        manager.SetPdfFile(*file);
    }
    // Declared outside the block so that the busy cursor ends before the error dialog opens.
    TPrintManager::TPrinted printed;
    {
        TBusyCursor busy;
        printed = manager.PrintPages(progress);
    }
    if (!printed.failure.empty())
        Dialogs().Error(printed.failure);
    const QPrinter &printer = manager.PrinterService().Printer();
    // pdfFile is left alone unless a PDF was printed. The name is read back from the printer, so
    // it is filled in even when no question was asked.
    if (printed.printed && pdfFile != nullptr && printer.outputFormat() == QPrinter::PdfFormat)
        *pdfFile = printer.outputFileName().toStdString();
    return printed.printed;
}
