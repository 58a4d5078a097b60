#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

// Acts on the modal dialog as soon as one is open, once. A test that expects
// no dialog uses it as a guard: it closes a dialog that should not have come,
// so the test fails instead of blocking.
class ModalDriver {
public:
    explicit ModalDriver(std::function<void(QDialog &)> act) : m_act(std::move(act))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            m_timer.stop();
            seen = true;
            m_act(*dialog);
            // Whatever the action did, the dialog must not stay open.
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the dialog stayed open";
                dialog->done(QDialog::Rejected);
            }
        });
        m_timer.start();
    }

    bool seen = false;

private:
    std::function<void(QDialog &)> m_act;
    QTimer m_timer;
};

// Saves what the user would see when QUORVEL_SHOT_DIR names a folder.
inline void Shot(QWidget &widget, const QString &name)
{
    const QByteArray dir = qgetenv("QUORVEL_SHOT_DIR");
    if (!dir.isEmpty())
        widget.grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
}
