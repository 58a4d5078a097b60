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

    // The dialog's controls, for tests and drivers.
    QTabWidget &PC() const { return *m_pages; }
    QTabWidget &PGPrint() const { return *m_commonPages; }
    QComboBox &CPrint_PrintPreviewInit() const { return *m_printPreviewInit; }
    QCheckBox &CHPrint_ShowPrinterDialogBeforePrint() const
    {
        return *m_showPrinterDialogBeforePrint;
    }
    QCheckBox &CHPrint_PrintPreviewMaximalize() const { return *m_printPreviewMaximalize; }
    QComboBox &CPrint_FontName() const { return *m_fontName; }
    QComboBox &CPrint_FontNameHeader() const { return *m_fontNameHeader; }
    QComboBox &CPrint_FontNameFooter() const { return *m_fontNameFooter; }
    QLineEdit &EPrint_FontHeight() const { return *m_fontHeight; }
    QLineEdit &EPrint_FontHeightHeader() const { return *m_fontHeightHeader; }
    QLineEdit &EPrint_FontHeightFooter() const { return *m_fontHeightFooter; }
    QComboBox &CPrint_HeaderType() const { return *m_headerType; }
    QComboBox &CPrint_FooterType() const { return *m_footerType; }
    QLineEdit &EPrint_CustomHeaderText() const { return *m_customHeaderText; }
    QComboBox &CPrint_RightFooterMask() const { return *m_rightFooterMask; }
    QLineEdit &EPrint_TextRowGap() const { return *m_textRowGap; }
    QLineEdit &EPrint_TreeLevelIndentSpaceCount() const { return *m_treeLevelIndentSpaceCount; }
    QLineEdit &EPrint_GraphGapFactorWidth() const { return *m_graphGapFactorWidth; }
    QLineEdit &EPrint_GraphGapFactorHeight() const { return *m_graphGapFactorHeight; }
    QLineEdit &EPrint_GraphHowManyCol() const { return *m_graphHowManyCol; }
    QLineEdit &EPrint_GraphHowManyRow() const { return *m_graphHowManyRow; }
    QComboBox &CPrint_GraphColor() const { return *m_graphColor; }
    QCheckBox &CHPrint_Legend() const { return *m_legend; }
    QCheckBox &CHPrint_Title() const { return *m_title; }
    QCheckBox &CHPrint_TitleX() const { return *m_titleX; }
    QCheckBox &CHPrint_TitleY() const { return *m_titleY; }
    QCheckBox &CHPrint_VerticalGrid() const { return *m_verticalGrid; }
    QCheckBox &CHPrint_HorizontalGrid() const { return *m_horizontalGrid; }

private:
    void BOKClick();
    // A number field whose text the print cannot use: refused with what it
    // takes, the field shown for correction; false when all are usable.
    bool RefusesAField();

    TPrintSetting *m_editedSetting = nullptr;
    QTabWidget *m_pages = nullptr;
    QTabWidget *m_commonPages = nullptr;
    QComboBox *m_printPreviewInit = nullptr;
    QCheckBox *m_showPrinterDialogBeforePrint = nullptr;
    QCheckBox *m_printPreviewMaximalize = nullptr;
    QComboBox *m_fontName = nullptr;
    QComboBox *m_fontNameHeader = nullptr;
    QComboBox *m_fontNameFooter = nullptr;
    QLineEdit *m_fontHeight = nullptr;
    QLineEdit *m_fontHeightHeader = nullptr;
    QLineEdit *m_fontHeightFooter = nullptr;
    QComboBox *m_headerType = nullptr;
    QComboBox *m_footerType = nullptr;
    QLineEdit *m_customHeaderText = nullptr;
    QComboBox *m_rightFooterMask = nullptr;
    QLineEdit *m_textRowGap = nullptr;
    QLineEdit *m_treeLevelIndentSpaceCount = nullptr;
    QLineEdit *m_graphGapFactorWidth = nullptr;
    QLineEdit *m_graphGapFactorHeight = nullptr;
    QLineEdit *m_graphHowManyCol = nullptr;
    QLineEdit *m_graphHowManyRow = nullptr;
    QComboBox *m_graphColor = nullptr;
    QCheckBox *m_legend = nullptr;
    QCheckBox *m_title = nullptr;
    QCheckBox *m_titleX = nullptr;
    QCheckBox *m_titleY = nullptr;
    QCheckBox *m_verticalGrid = nullptr;
    QCheckBox *m_horizontalGrid = nullptr;
};

// Opens "Printing setting" modal over parent on the setting, with the fonts the
// printer offers; true when the user pressed OK (the setting then holds the
// edits), false after Cancel (the setting is unchanged).
bool EditPrintSettings(QWidget *parent, TPrintSetting &setting,
                       const std::vector<std::string> &fontNames);
