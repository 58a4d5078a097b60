#pragma once

#include "printing/printengine.h"

#include <QDialog>
#include <QStringList>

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

    QToolBar *ToolBarDetail = nullptr;
    QAction *SPrint = nullptr;
    QAction *SPortrait = nullptr;
    QAction *SLandscape = nullptr;
    QToolButton *SSave = nullptr;
    QMenu *PopupSave = nullptr;
    QAction *MSave_BMP = nullptr;
    QAction *MSave_WMF = nullptr;
    QAction *SPrintSetting = nullptr;
    QAction *SFirst = nullptr;
    QAction *SPrev = nullptr;
    QLabel *LPage = nullptr;
    QAction *SNext = nullptr;
    QAction *SLast = nullptr;
    QComboBox *CZoom = nullptr;
    QAction *SFitPage = nullptr;
    QAction *SFitWidth = nullptr;
    QAction *SClose = nullptr;
    QScrollArea *ScrollBox = nullptr;
    QWidget *PaintBox = nullptr;
    QLabel *LPrinting = nullptr;
    QProgressBar *ProgressBar = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Rebuild();
    void ShowFitZoom();
    void ScrollBy(int pixels);
    int PageCount() const;

    double ScreenPixelsPerMmX = 1;
    double ScreenPixelsPerMmY = 1;
    int m_pageIndex = 0;
    double m_zoom = 1.0;
    int PageMargin = 5;
    TPrintManager *Manager = nullptr;
    QWidget *m_sheet = nullptr; // the scroll box's content: holds the paint box
    bool m_shownOnce = false;
};

// The preview of a built job, modal over parent; maximised when the job's
// settings say so. The pages are built first.
void ShowPrintPreview(TPrintManager &manager, QWidget *parent);

// Prints a job as the print commands do: builds its pages when asked to
// (render), asks for the PDF file where one is needed, prints behind the
// busy cursor and tells the user why nothing was printed. False when
// nothing was printed.
bool PrintWithDialogs(TPrintManager &manager, bool render = true,
                      const TPrintProgress &progress = {});
