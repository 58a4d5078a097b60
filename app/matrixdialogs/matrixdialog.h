#pragma once

#include "app/matrixdialogs/matrixdialoghost.h"

#include <QDialog>

class QComboBox;
class QPushButton;
class QTabWidget;

// What the four matrix dialogs share: their host's window as owner, one tab
// sheet holding the dialog's controls, and below it "OK" (the default button,
// Enter) and "Cancel" (Escape). Each opens centred on the screen. OK runs the
// dialog's checks and accepts only when they pass.
class TMatrixDialog : public QDialog {
    Q_OBJECT
public:
    // OK: the dialog's own checks; accepts when they pass.
    virtual void Button1Click() = 0;
    // Cancel.
    void Button2Click();

    QTabWidget &PageControl() const { return *m_pageControl; }
    // The one tab sheet; each dialog lays out its controls on it.
    QWidget &TabSheet() const { return *m_tabSheet; }
    QPushButton &Button1() const { return *m_ok; }
    QPushButton &Button2() const { return *m_cancel; }

protected:
    TMatrixDialog(TMatrixDialogHost &host, const QString &caption, const QString &tabCaption);

    TMatrixDialogHost &Host() const { return m_host; }
    // Lists the host's frames by title, each item holding its frame; the
    // first is selected.
    void FillOperandCombo(QComboBox &combo) const;
    void showEvent(QShowEvent *event) override;

private:
    TMatrixDialogHost &m_host;
    QTabWidget *m_pageControl;
    QWidget *m_tabSheet;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    bool m_keyboardReady = false;
};
