#pragma once

#include <QDialog>
#include <QRect>

class QLabel;
class QPushButton;

// Shows one computed value (a statistic of a grid column) with a button that
// copies it to the clipboard. Modal; lives for one showing.
class TFValueShowDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFValueShowDialog(QWidget *parent = nullptr);

    // The caption of what was computed, a second line (the column's caption
    // in square brackets) and the value.
    void SetTexts(const QString &message, const QString &message1, const QString &value);

    // "Copy": the value's text goes to the clipboard as plain text; the window stays open.
    void BCopyClick();
    // "Close".
    void BOKClick();

    QLabel &LMessage() const { return *m_message; }
    QLabel &LMessage1() const { return *m_message1; }
    QLabel &LValue() const { return *m_value; }
    QPushButton &BCopy() const { return *m_copy; }
    QPushButton &BOK() const { return *m_ok; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void PlaceControls();

    QLabel *m_message;
    QLabel *m_message1;
    QLabel *m_value;
    QPushButton *m_copy;
    QPushButton *m_ok;
};
