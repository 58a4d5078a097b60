#pragma once

#include "app/exportdialog/exportwriter.h"

#include <QDialog>

#include <functional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class TExportGrid;
class TSetup;

// "Advanced file export": the rows of a grid into a file, as delimited text
// (separator, optional header line of column names, optional change of the
// decimal mark, a choice of columns and of row levels) or as a small XML
// document. The file is written whole or not at all; a long export keeps the
// window responsive and stops at once on Cancel.
class TFExportAdvanced : public QDialog {
    Q_OBJECT
public:
    // The settings give the proposed file name and whether to ask before
    // overwriting; closing stores the export file name back.
    TFExportAdvanced(QWidget *parent, TSetup &settings);

    // Prepares the dialog for the grid (not owned; it outlives the dialog).
    void InitForGrid(const TExportGrid &grid);

    bool IsColumnTicked(int column) const;
    bool IsLevelTicked(int level) const;
    // The XML export; false after the user was told why.
    bool ExportGridAsXml(const TExportGrid &grid, std::string fileName);

    void BExportClick();
    void CHXMLClick();
    void CHChangeDecimalClick();
    // The file dialog; the chosen file becomes the output file.
    void SpeedButton1Click();
    // Tick all, untick all, invert the ticks of the columns' or the levels' list.
    void SelectAll(QTreeWidget &list);
    void DeselectAll(QTreeWidget &list);
    void Inverse(QTreeWidget &list);
    // Closes the dialog, or stops a running export (which then closes it).
    void BCancelClick();
    void reject() override;
    void done(int result) override;

    // The output file as it is used: letter case kept. The edit shows it in
    // lower case.
    const std::string &FileName() const { return m_fileName; }
    void SetFileName(std::string name);
    const QString &SystemDecimalSeparator() const { return m_systemDecimalSeparator; }
    bool IsExporting() const { return m_exporting; }

    QTabWidget &Pages() const { return *m_pages; }
    QWidget &TabParams() const { return *m_tabParams; }
    QWidget &TabColumns() const { return *m_tabColumns; }
    QWidget &TabLevels() const { return *m_tabLevels; }
    QLabel &LDelimiter() const { return *m_lDelimiter; }
    QLineEdit &ESeparator() const { return *m_eSeparator; }
    QLineEdit &EFileName() const { return *m_eFileName; }
    QToolButton &SpeedButton1() const { return *m_speedButton1; }
    QCheckBox &CHAddHeader() const { return *m_chAddHeader; }
    QCheckBox &CHChangeDecimal() const { return *m_chChangeDecimal; }
    QLineEdit &EDecimal() const { return *m_eDecimal; }
    QLabel &LDefaultDecimalSeparator() const { return *m_lDefaultDecimalSeparator; }
    QCheckBox &CHXML() const { return *m_chXML; }
    QPushButton &BExport() const { return *m_bExport; }
    QProgressBar &ProgressBar() const { return *m_progressBar; }
    QLabel &LExport() const { return *m_lExport; }
    QLabel &LCount() const { return *m_lCount; }
    QTreeWidget &ListColumns() const { return *m_listColumns; }
    QTreeWidget &ListLevels() const { return *m_listLevels; }
    QPushButton &BCancel() const { return *m_bCancel; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *BuildParams();
    QWidget *BuildList(QTreeWidget *&list, const char *name, const QString &header,
                       const char *selectAll, const char *deselectAll, const char *inverse);
    void ExportText();
    // Shows the progress of a running export and lets the window and its
    // Cancel button respond; true when the user asked to stop.
    bool KeepResponsive(int position, int rowCount);
    void BeginExport(int rowCount);
    void EndExport();
    // The export was stopped: nothing written, the user told, the dialog closed.
    void ReportCancelled();
    // Runs a writer of exportwriter.h with the dialog's progress and Cancel,
    // behind the busy cursor; a cancel is reported here.
    TExportOutcome RunExport(int rowCount,
                             const std::function<TExportOutcome(const TExportProgress &)> &write);

    TSetup &m_settings;
    const TExportGrid *m_grid = nullptr;
    std::string m_fileName;
    QString m_systemDecimalSeparator = ".";
    bool m_exporting = false;
    bool m_cancelRequested = false;

    QTabWidget *m_pages;
    QWidget *m_tabParams = nullptr;
    QWidget *m_tabColumns = nullptr;
    QWidget *m_tabLevels = nullptr;
    QLabel *m_lDelimiter = nullptr;
    QLineEdit *m_eSeparator = nullptr;
    QLineEdit *m_eFileName = nullptr;
    QToolButton *m_speedButton1 = nullptr;
    QCheckBox *m_chAddHeader = nullptr;
    QCheckBox *m_chChangeDecimal = nullptr;
    QLineEdit *m_eDecimal = nullptr;
    QLabel *m_lDefaultDecimalSeparator = nullptr;
    QCheckBox *m_chXML = nullptr;
    QPushButton *m_bExport = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QLabel *m_lExport = nullptr;
    QLabel *m_lCount = nullptr;
    QTreeWidget *m_listColumns = nullptr;
    QTreeWidget *m_listLevels = nullptr;
    QPushButton *m_bCancel;
};

// The file name with its extension replaced by (or, without one, followed by)
// the given one, which starts with its dot.
std::string ChangeFileExt(const std::string &fileName, const std::string &extension);
