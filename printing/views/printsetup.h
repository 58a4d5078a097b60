#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;
class TPrintSetting;

// "Printing setting": edits one TPrintSetting, the stored one (from the
// settings dialog) or a print job's own copy (from the preview). Only OK
// writes into it.
class TFPrintSetup : public QDialog {
    Q_OBJECT
public:
    explicit TFPrintSetup(QWidget *parent = nullptr);

    // Fills every control from the setting, the font lists from fontNames.
    void Init(TPrintSetting &setting, const std::vector<std::string> &fontNames);
    // Shows the "Graph report" page of the "Common" page (chart jobs).
    void ShowGraphReport();

    QTabWidget *PC = nullptr;
    QTabWidget *PGPrint = nullptr;
    QComboBox *CPrint_PrintPreviewInit = nullptr;
    QCheckBox *CHPrint_ShowPrinterDialogBeforePrint = nullptr;
    QCheckBox *CHPrint_PrintPreviewMaximalize = nullptr;
    QComboBox *CPrint_FontName = nullptr;
    QComboBox *CPrint_FontNameHeader = nullptr;
    QComboBox *CPrint_FontNameFooter = nullptr;
    QLineEdit *EPrint_FontHeight = nullptr;
    QLineEdit *EPrint_FontHeightHeader = nullptr;
    QLineEdit *EPrint_FontHeightFooter = nullptr;
    QComboBox *CPrint_HeaderType = nullptr;
    QComboBox *CPrint_FooterType = nullptr;
    QLineEdit *EPrint_CustomHeaderText = nullptr;
    QComboBox *CPrint_RightFooterMask = nullptr;
    QLineEdit *EPrint_TextRowGap = nullptr;
    QLineEdit *EPrint_TreeLevelIndentSpaceCount = nullptr;
    QLineEdit *EPrint_GraphGapFactorWidth = nullptr;
    QLineEdit *EPrint_GraphGapFactorHeight = nullptr;
    QLineEdit *EPrint_GraphHowManyCol = nullptr;
    QLineEdit *EPrint_GraphHowManyRow = nullptr;
    QComboBox *CPrint_GraphColor = nullptr;
    QCheckBox *CHPrint_Legend = nullptr;
    QCheckBox *CHPrint_Title = nullptr;
    QCheckBox *CHPrint_TitleX = nullptr;
    QCheckBox *CHPrint_TitleY = nullptr;
    QCheckBox *CHPrint_VerticalGrid = nullptr;
    QCheckBox *CHPrint_HorizontalGrid = nullptr;

private:
    void BOKClick();

    TPrintSetting *EditedSetting = nullptr;
};

// Opens "Printing setting" modal over parent on the setting, with the fonts the
// printer offers; true when the user pressed OK (the setting then holds the
// edits), false after Cancel (the setting is unchanged).
bool EditPrintSettings(QWidget *parent, TPrintSetting &setting,
                       const std::vector<std::string> &fontNames);
