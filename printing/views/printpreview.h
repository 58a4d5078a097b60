#pragma once

#include "printing/printengine.h"

#include <QDialog>
#include <QStringList>

#include <string>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QScrollArea;
class QToolBar;
class QToolButton;
class TPrintManager;

// "Print preview": the built pages of one print job, one at a time, at a
// chosen zoom. From here the job is printed, turned, given other print
// settings (its own copy) and a page is saved as a picture. The window never
// owns the job.
class TFPrintPreview : public QDialog {
    Q_OBJECT
public:
    explicit TFPrintPreview(QWidget *parent = nullptr);

    void Bind(TPrintManager *manager);

    // The zoom box's items, in order.
    static const QStringList ZoomItems;

    double Zoom() const { return m_zoom; }
    int PageIndex() const { return m_pageIndex; }
    // The page's size on screen at zoom 1.
    QSize ScreenPageSize() const;

    void Refresh();
    void UpdateButtons();
    void Layout();
    void SFitWidthClick();
    void SFitPageClick();
    void CZoomChanged(int index);
    void SFirstClick();
    void SPrevClick();
    void SNextClick();
    void SLastClick();
    void SPortraitClick();
    void SLandscapeClick();
    void SPrintClick();
    void SPrintSettingClick();
    void SaveCurrentPage(bool vector);
    // Page Up and Page Down, wherever the focus is in the window.
    bool PageKey(int key);

    // The window's controls, for tests and drivers.
    QToolBar &ToolBarDetail() const { return *m_toolBar; }
    QAction &SPrint() const { return *m_print; }
    QAction &SPortrait() const { return *m_portrait; }
    QAction &SLandscape() const { return *m_landscape; }
    QToolButton &SSave() const { return *m_save; }
    QMenu &PopupSave() const { return *m_popupSave; }
    QAction &MSave_BMP() const { return *m_saveBitmap; }
    QAction &MSave_WMF() const { return *m_saveVector; }
    QAction &SPrintSetting() const { return *m_printSetting; }
    QAction &SFirst() const { return *m_first; }
    QAction &SPrev() const { return *m_prev; }
    QLabel &LPage() const { return *m_pageLabel; }
    QAction &SNext() const { return *m_next; }
    QAction &SLast() const { return *m_last; }
    QComboBox &CZoom() const { return *m_zoomBox; }
    QAction &SFitPage() const { return *m_fitPage; }
    QAction &SFitWidth() const { return *m_fitWidth; }
    QAction &SClose() const { return *m_close; }
    QScrollArea &ScrollBox() const { return *m_scrollBox; }
    QWidget &PaintBox() const { return *m_paintBox; }
    QLabel &LPrinting() const { return *m_printingLabel; }
    QProgressBar &ProgressBar() const { return *m_progressBar; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Rebuild();
    void ShowFitZoom();
    // The zoom box's item of a fit zoom (its data; the others hold their
    // percentage).
    static constexpr int FitItem = 0;
    bool IsFitItem(int index) const;
    void ScrollBy(int pixels);
    int PageCount() const;

    double m_screenPixelsPerMmX = 1;
    double m_screenPixelsPerMmY = 1;
    int m_pageIndex = 0;
    double m_zoom = 1.0;
    int m_pageMargin = 5;
    TPrintManager *m_manager = nullptr;
    QWidget *m_sheet = nullptr; // the scroll box's content: holds the paint box
    QToolBar *m_toolBar = nullptr;
    QAction *m_print = nullptr;
    QAction *m_portrait = nullptr;
    QAction *m_landscape = nullptr;
    QToolButton *m_save = nullptr;
    QMenu *m_popupSave = nullptr;
    QAction *m_saveBitmap = nullptr;
    QAction *m_saveVector = nullptr;
    QAction *m_printSetting = nullptr;
    QAction *m_first = nullptr;
    QAction *m_prev = nullptr;
    QLabel *m_pageLabel = nullptr;
    QAction *m_next = nullptr;
    QAction *m_last = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QAction *m_fitPage = nullptr;
    QAction *m_fitWidth = nullptr;
    QAction *m_close = nullptr;
    QScrollArea *m_scrollBox = nullptr;
    QWidget *m_paintBox = nullptr;
    QLabel *m_printingLabel = nullptr;
    QProgressBar *m_progressBar = nullptr;
    bool m_shownOnce = false;
};

// The preview of a built job, modal over parent; maximised when the job's
// settings say so. The pages are built first.
void ShowPrintPreview(TPrintManager &manager, QWidget *parent);

// Prints a job as the print commands do: builds its pages when asked to
// (render), asks for the PDF file where one is needed, prints behind the
// busy cursor and tells the user why nothing was printed. False when
// nothing was printed; pdfFile, when given, hears the PDF file printed into.
bool PrintWithDialogs(TPrintManager &manager, bool render = true,
                      const TPrintProgress &progress = {}, std::string *pdfFile = nullptr);
