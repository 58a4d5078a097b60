#pragma once

#include "settings/setup.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class TSetupDialogHost;

// "Settings": the program's settings, edited in place on the live settings
// store with an undo copy, so that Cancel puts everything back, the print
// settings included. A list of three large icons chooses the page shown; the
// pages no item shows hold the settings of the other sections, so that they
// keep their values when OK writes every control back.
class TFSetup : public QDialog {
    Q_OBJECT
public:
    explicit TFSetup(TSetupDialogHost &host);

    // Takes the live settings (not owned), fills the controls from them and
    // shows the first page.
    void Init(TSetup &liveSettings);
    // Copies the live settings into the undo copy and every control from them.
    void FillControls();

    // Every control into the live settings; accepts.
    void BOKClick();
    // The undo copy back into the live settings; rejects.
    void BCancelClick();
    // The print setup dialog on the live print settings.
    void BPrintSettingClick();
    // Asks, then gives the live settings their defaults (the undo copy too).
    void PopupDefault_RestoreClick();

    // Escape and every other way of closing are Cancel.
    void reject() override;

    // The spin edits' values, and what a value they refuse becomes.
    static constexpr int MinMatrixSize = 1;
    static constexpr int MaxMatrixSize = 99;
    static constexpr int MinDecimals = 1;
    static constexpr int MaxDecimals = 9;
    static constexpr int FallbackRowsCount = 3;
    static constexpr int FallbackColsCount = 3;
    static constexpr int FallbackDecimals = 4;

    QListWidget &List() const { return *m_list; }
    QStackedWidget &Notebook() const { return *m_notebook; }
    QTabWidget &PGExcel() const { return *m_pgExcel; }
    QPushButton &BDefault() const { return *m_bDefault; }
    QMenu &PopupDefault() const { return *m_popupDefault; }
    QPushButton &BOK() const { return *m_bOK; }
    QPushButton &BCancel() const { return *m_bCancel; }
    QPushButton &BPrintSetting() const { return *m_bPrintSetting; }
    const TSetup &UndoCopy() const { return m_undoCopy; }

    QCheckBox *CHApp_BackupExistingSaveFile;
    QCheckBox *CHApp_UpdateAfterStart;
    QCheckBox *CHApp_RecoveryCopies;
    QSpinBox *EApp_RecoveryInterval;
    QSpinBox *EMatrix_InitRowsCount;
    QSpinBox *EMatrix_InitColsCount;
    QCheckBox *CHMatrix_DeleteFrameQuestion;
    QCheckBox *CHMatrix_FractionQuestion;
    QSpinBox *EMatrix_DecimalNumberCount;
    QCheckBox *CHMatrix_RecomputeAutomatically;
    QCheckBox *CHTextImport_FirstRowAreNames;
    QCheckBox *CHTextImport_FixLength;
    QLineEdit *ETextImport_Separator;
    QLineEdit *ETextImport_Delimiter;
    QCheckBox *CHExport_RewriteQuestion;
    QCheckBox *CHExport_Graph_ChangeSaveColor;
    QComboBox *CExport_Graph_SaveColor;
    QCheckBox *CHExcelImport_FirstRowAreNames;
    QLineEdit *EExcelProvider;
    QLineEdit *EExcelExtended;
    QLineEdit *EExcelProvider2010;
    QLineEdit *EExcelExtended2010;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BuildPages();
    void ShowPage(int index);

    TSetupDialogHost &m_host;
    // The live settings while the dialog is open; not owned.
    TSetup *m_live = nullptr;
    // What Cancel puts back: the live settings as FillControls last found them.
    TSetup m_undoCopy;

    QListWidget *m_list;
    QTabWidget *m_pageControl;
    QStackedWidget *m_notebook;
    QTabWidget *m_pgExcel = nullptr;
    QPushButton *m_bDefault;
    QMenu *m_popupDefault;
    QPushButton *m_bOK;
    QPushButton *m_bCancel;
    QPushButton *m_bPrintSetting = nullptr;
};
