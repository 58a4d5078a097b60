#pragma once

#include <QDialog>

class QPushButton;
class QTabWidget;
class TFMain;

// What the four matrix dialogs share: the main window as owner, one tab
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
    TMatrixDialog(TFMain &main, const QString &caption, const QString &tabCaption);

    TFMain &Main() const { return m_main; }
    void showEvent(QShowEvent *event) override;

private:
    TFMain &m_main;
    QTabWidget *m_pageControl;
    QWidget *m_tabSheet;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};
