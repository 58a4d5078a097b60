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
    TPageBox(QWidget *parent, TPrintManager *const &manager, const int &pageIndex)
        : QWidget(parent), m_manager(manager), m_pageIndex(pageIndex)
    {
        setObjectName("PaintBox");
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QPicture *page = m_manager ? m_manager->GetPage(m_pageIndex) : nullptr;
        if (page == nullptr)
            return;
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(Qt::black);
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

    ToolBarDetail = new QToolBar(this);
    ToolBarDetail->setObjectName("ToolBarDetail");
    ToolBarDetail->setIconSize(QSize(24, 24));
    auto button = [this](const char *name, const char *icon, const char *hint, auto handler) {
        auto *action = ToolBarDetail->addAction(Icon(icon), hint);
        action->setObjectName(name);
        action->setToolTip(hint);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    SPrint = button("SPrint", "print", "Print..", &TFPrintPreview::SPrintClick);
    ToolBarDetail->addSeparator();
    SPortrait =
        button("SPortrait", "preview_portrait", "Portrait", &TFPrintPreview::SPortraitClick);
    SLandscape =
        button("SLandscape", "preview_landscape", "Landscape", &TFPrintPreview::SLandscapeClick);
    SPortrait->setCheckable(true);
    SLandscape->setCheckable(true);
    ToolBarDetail->addSeparator();
    PopupSave = new QMenu(this);
    PopupSave->setObjectName("PopupSave");
    MSave_BMP = PopupSave->addAction("Current page as .bmp..");
    MSave_BMP->setObjectName("MSave_BMP");
    // The vector picture is SVG on this platform.
    MSave_WMF = PopupSave->addAction("Current page as .svg..");
    MSave_WMF->setObjectName("MSave_WMF");
    connect(MSave_BMP, &QAction::triggered, this, [this] { SaveCurrentPage(false); });
    connect(MSave_WMF, &QAction::triggered, this, [this] { SaveCurrentPage(true); });
    SSave = new QToolButton(ToolBarDetail);
    SSave->setObjectName("SSave");
    SSave->setIcon(Icon("save_into_file"));
    SSave->setToolTip("Save into file");
    SSave->setMenu(PopupSave);
    SSave->setPopupMode(QToolButton::InstantPopup);
    ToolBarDetail->addWidget(SSave);
    SPrintSetting = button("SPrintSetting", "settings", "Print settings..",
                           &TFPrintPreview::SPrintSettingClick);
    ToolBarDetail->addSeparator();
    SFirst = button("SFirst", "preview_first", "First page.", &TFPrintPreview::SFirstClick);
    SPrev = button("SPrev", "preview_prev", "Previous page", &TFPrintPreview::SPrevClick);
    LPage = new QLabel(ToolBarDetail);
    LPage->setObjectName("LPage");
    LPage->setContentsMargins(6, 0, 6, 0);
    ToolBarDetail->addWidget(LPage);
    SNext = button("SNext", "preview_next", "Next page", &TFPrintPreview::SNextClick);
    SLast = button("SLast", "preview_last", "Last page", &TFPrintPreview::SLastClick);
    ToolBarDetail->addSeparator();
    CZoom = new QComboBox(ToolBarDetail);
    CZoom->setObjectName("CZoom");
    CZoom->setToolTip("Zoom factor");
    for (const QString &item : ZoomItems)
        CZoom->addItem(item, item.section(' ', 0, 0).toInt());
    CZoom->setCurrentIndex(-1);
    CZoom->setMinimumContentsLength(6);
    connect(CZoom, &QComboBox::activated, this, &TFPrintPreview::CZoomChanged);
    ToolBarDetail->addWidget(CZoom);
    SFitPage =
        button("SFitPage", "preview_fit_page", "Fit to page", &TFPrintPreview::SFitPageClick);
    SFitWidth = button("SFitWidth", "preview_fit_width", "Fit to page width",
                       &TFPrintPreview::SFitWidthClick);
    SFitPage->setCheckable(true);
    SFitWidth->setCheckable(true);
    ToolBarDetail->addSeparator();
    SClose = button("SClose", "exit", "Exit", &QDialog::close);
    layout->addWidget(ToolBarDetail);

    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName("ScrollBox");
    ScrollBox->setWidgetResizable(false);
    const TColor gray = ColorSelectedGray;
    ScrollBox->setStyleSheet(
        QString("QScrollArea#ScrollBox > QWidget > QWidget { background: rgb(%1, %2, %3); }")
            .arg(gray & 0xff)
            .arg((gray >> 8) & 0xff)
            .arg((gray >> 16) & 0xff));
    m_sheet = new QWidget;
    m_sheet->setObjectName("Sheet");
    PaintBox = new TPageBox(m_sheet, Manager, m_pageIndex);
    PaintBox->setAttribute(Qt::WA_StyledBackground, false);
    ScrollBox->setWidget(m_sheet);
    layout->addWidget(ScrollBox, 1);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(6, 3, 6, 3);
    LPrinting = new QLabel("Printing..", this);
    LPrinting->setObjectName("LPrinting");
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName("ProgressBar");
    bottom->addWidget(LPrinting);
    bottom->addWidget(ProgressBar, 1);
    layout->addLayout(bottom);
    LPrinting->hide();
    ProgressBar->hide();

    // The window sees Page Up and Page Down before its controls do.
    for (QWidget *widget : findChildren<QWidget *>())
        widget->installEventFilter(this);
    m_sheet->installEventFilter(this);
    ScrollBox->viewport()->installEventFilter(this);
    resize(900, 720);
}

int TFPrintPreview::PageCount() const
{
    const TPrintObject *object = Manager ? Manager->GetPrintObject() : nullptr;
    return object ? object->GetPageCount() : 0;
}

void TFPrintPreview::Bind(TPrintManager *manager)
{
    Manager = manager;
    Refresh();
}

void TFPrintPreview::Refresh()
{
    ScreenPixelsPerMmX = logicalDpiX() / 25.4;
    ScreenPixelsPerMmY = logicalDpiY() / 25.4;
    // The zoom itself stays; a fit zoom keeps showing its own percentage.
    if (CZoom->currentIndex() < 0 && CZoom->placeholderText().isEmpty()) {
        const QSignalBlocker blocker(CZoom);
        CZoom->setCurrentIndex(ZoomItems.indexOf("100 %"));
    }
    if (Manager != nullptr) {
        const bool portrait =
            Manager->PrinterService().Printer().pageLayout().orientation() == QPageLayout::Portrait;
        SPortrait->setChecked(portrait);
        SLandscape->setChecked(!portrait);
    }
    UpdateButtons();
}

void TFPrintPreview::UpdateButtons()
{
    const int n = PageCount();
    for (QAction *action : {SPrint, SFitPage, SFitWidth})
        action->setEnabled(n > 0);
    SSave->setEnabled(n > 0);
    CZoom->setEnabled(n > 0);
    SFirst->setEnabled(n > 1);
    SLast->setEnabled(n > 1);
    SPrev->setEnabled(n > 0 && m_pageIndex != 0);
    SNext->setEnabled(n > 0 && m_pageIndex + 1 != n);
    LPage->setText(QString("Page: %1").arg(m_pageIndex + 1));
}

QSize TFPrintPreview::ScreenPageSize() const
{
    const TPrintObject *object = Manager ? Manager->GetPrintObject() : nullptr;
    if (object == nullptr)
        return {};
    return QSize(static_cast<int>(std::ceil(object->pageWidthMm() * ScreenPixelsPerMmX)),
                 static_cast<int>(std::ceil(object->pageHeightMm() * ScreenPixelsPerMmY)));
}

void TFPrintPreview::Layout()
{
    if (Manager == nullptr || Manager->GetPrintObject() == nullptr)
        return;
    const QSize page = ScreenPageSize();
    const int width = static_cast<int>(std::ceil(page.width() * m_zoom));
    const int height = static_cast<int>(std::ceil(page.height() * m_zoom));
    PaintBox->resize(width, height);
    // The client area as it will be: without scroll bars, less the vertical
    // one when the page is taller than the box.
    QSize client = ScrollBox->maximumViewportSize();
    if (height + 2 * PageMargin > client.height())
        client.rwidth() -= ScrollBox->verticalScrollBar()->sizeHint().width();
    int left = PageMargin;
    int sheetWidth = width + 2 * PageMargin;
    // Centred when it fits; a page that fits only without its side margins
    // is centred too, rather than scrolled by a few pixels.
    if (client.width() >= width) {
        left = (client.width() - width) / 2;
        sheetWidth = client.width();
    }
    const int sheetHeight = std::max(client.height(), height + 2 * PageMargin);
    m_sheet->resize(sheetWidth, sheetHeight);
    PaintBox->move(left, PageMargin);
    PaintBox->update();
    UpdateButtons();
}

void TFPrintPreview::ShowFitZoom()
{
    const QString text = QString("%1 %").arg(static_cast<int>(std::ceil(100 * m_zoom - 1e-9)));
    CZoom->setCurrentIndex(-1);
    CZoom->setPlaceholderText(text);
    Layout();
}

void TFPrintPreview::SFitWidthClick()
{
    SFitPage->setChecked(false);
    SFitWidth->setChecked(true);
    m_zoom = double(ScrollBox->width()) / (6 * PageMargin + ScreenPageSize().width());
    ShowFitZoom();
}

void TFPrintPreview::SFitPageClick()
{
    SFitWidth->setChecked(false);
    SFitPage->setChecked(true);
    m_zoom = double(ScrollBox->height()) / (6 * PageMargin + ScreenPageSize().height());
    ShowFitZoom();
}

void TFPrintPreview::CZoomChanged(int index)
{
    if (index < 0)
        return;
    SFitPage->setChecked(false);
    SFitWidth->setChecked(false);
    CZoom->setPlaceholderText({});
    CZoom->setCurrentIndex(index);
    m_zoom = CZoom->itemData(index).toInt() / 100.0;
    Layout();
    ScrollBox->setFocus();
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
    QScrollBar *bar = ScrollBox->verticalScrollBar();
    if (bar->maximum() != bar->minimum())
        bar->setValue(bar->value() + pixels);
}

bool TFPrintPreview::PageKey(int key)
{
    if (Manager == nullptr || Manager->GetPrintObject() == nullptr)
        return false;
    if (key == Qt::Key_PageUp) {
        if (m_pageIndex != 0) {
            if (SPrev->isEnabled())
                SPrevClick();
        } else {
            ScrollBy(-250);
        }
        return true;
    }
    if (key == Qt::Key_PageDown) {
        if (m_pageIndex + 1 >= PageCount())
            ScrollBy(250);
        else if (SNext->isEnabled())
            SNextClick();
        return true;
    }
    return false;
}

bool TFPrintPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_PageUp || key == Qt::Key_PageDown) && PageKey(key))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFPrintPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // The fit zooms measure the scroll box at its final size.
    layout()->activate();
    const TPrintObject *object = Manager ? Manager->GetPrintObject() : nullptr;
    const int init = object ? object->Setting.PrintPreviewInit() : 1;
    if (init == 2)
        SFitWidthClick();
    else if (init == 3)
        SFitPageClick();
    else if (init == 1)
        CZoomChanged(CZoom->currentIndex());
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
    TPrintObject *object = Manager ? Manager->GetPrintObject() : nullptr;
    if (object == nullptr)
        return;
    TBusyCursor busy;
    object->Render();
    // Fewer pages than before: the last one is shown.
    m_pageIndex = std::min(m_pageIndex, std::max(0, object->GetPageCount() - 1));
    Refresh();
    Layout();
}

void TFPrintPreview::SPortraitClick()
{
    SPortrait->setChecked(true);
    SLandscape->setChecked(false);
    if (Manager == nullptr)
        return;
    Manager->PrinterService().Printer().setPageOrientation(QPageLayout::Portrait);
    Rebuild();
}

void TFPrintPreview::SLandscapeClick()
{
    SPortrait->setChecked(false);
    SLandscape->setChecked(true);
    if (Manager == nullptr)
        return;
    Manager->PrinterService().Printer().setPageOrientation(QPageLayout::Landscape);
    Rebuild();
}

void TFPrintPreview::SPrintClick()
{
    if (Manager == nullptr || Manager->GetPrintObject() == nullptr)
        return;
    if (!Manager->PrinterDialog(this))
        return;
    // The label and the bar go away again on every way out.
    struct Hide {
        TFPrintPreview *window;
        ~Hide()
        {
            window->LPrinting->hide();
            window->ProgressBar->hide();
        }
    } hide{this};
    LPrinting->show();
    ProgressBar->show();
    PrintWithDialogs(*Manager, false, [this](int done, int count) {
        ProgressBar->setRange(0, count);
        ProgressBar->setValue(done);
        QApplication::processEvents();
    });
}

void TFPrintPreview::SPrintSettingClick()
{
    TPrintObject *object = Manager ? Manager->GetPrintObject() : nullptr;
    if (object == nullptr)
        return;
    TFPrintSetup dialog(this);
    dialog.Init(object->Setting, Manager->PrinterService().FontNames());
    if (object->IsGraphGrid())
        dialog.ShowGraphReport();
    if (dialog.exec() == QDialog::Accepted)
        Rebuild();
}

void TFPrintPreview::SaveCurrentPage(bool vector)
{
    const QPicture *page = Manager ? Manager->GetPage(m_pageIndex) : nullptr;
    if (page == nullptr)
        return;
    const std::optional<std::string> file = Dialogs().SaveFileName(
        PictureSaveRequest("Save into file", Manager->Common.SaveFolder, ProgramFolder(), vector));
    if (!file)
        return;
    QString reason;
    {
        TBusyCursor busy;
        QSaveFile out(QString::fromStdString(*file));
        if (!out.open(QIODevice::WriteOnly)) {
            reason = out.errorString();
        } else {
            bool written = true;
            const QRect bounds = page->boundingRect();
            if (vector) {
                const TPrintObject *object = Manager->GetPrintObject();
                QSvgGenerator svg;
                svg.setOutputDevice(&out);
                svg.setSize(bounds.size());
                svg.setViewBox(bounds);
                svg.setResolution(static_cast<int>(std::lround(object->pixelsPerMmX() * 25.4)));
                QPainter painter;
                written = painter.begin(&svg);
                if (written) {
                    DrawPictureIn(painter, *page, bounds);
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
    Manager->Common.SaveFolder = FolderOf(*file);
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

bool PrintWithDialogs(TPrintManager &manager, bool render, const TPrintProgress &progress)
{
    TPrintObject *object = manager.GetPrintObject();
    if (object == nullptr)
        return false;
    if (render) {
        TBusyCursor busy;
        object->Render();
    }
    if (const std::optional<TFileDialogRequest> question = manager.PdfFileQuestion()) {
        const std::optional<std::string> file = Dialogs().SaveFileName(*question);
        if (!file)
            return false;
        manager.SetPdfFile(*file);
    }
    TPrintManager::TPrinted printed;
    {
        TBusyCursor busy;
        printed = manager.PrintPages(progress);
    }
    if (!printed.failure.empty())
        Dialogs().Error(printed.failure);
    return printed.printed;
}
