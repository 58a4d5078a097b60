#include "core/helpers.h"
#include "core/messages.h"
#include "core/trace.h"
#include "desktop/boxmodel.h"
#include "desktop/desktophost.h"
#include "desktop/views/box.h"
#include "platform/dialogs.h"
#include "platform/qtdialogs.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>

// The core's diagnostic trace (the determinant's minor counter); off unless
// enabled with QT_LOGGING_RULES="quorvel.core.debug=true".
Q_LOGGING_CATEGORY(lcCore, "quorvel.core", QtWarningMsg)

namespace {

// Hosts the desktop until the main window takes over: default settings,
// real mode, and the close request of a frame after a question.
class DesktopWindow : public QMainWindow, public TDesktopHost {
public:
    DesktopWindow() : m_model(*this), m_box(new TBox(m_model, this))
    {
        setWindowTitle("Quorvel Calculator");
        setCentralWidget(m_box);
        resize(1000, 700);
    }

    TBoxModel &Model() { return m_model; }

    void SetModified(bool) override {}
    void UpdateTitleAndCommands() override {}
    bool IsFractionMode() const override { return false; }
    int InitRowsCount() const override { return 3; }
    int InitColsCount() const override { return 3; }
    TTextAlignment ColumnAlignment() const override { return TTextAlignment::Center; }
    bool ClearDeleteQuestion() const override { return true; }
    void ShowHint(const std::string &text) override
    {
        statusBar()->showMessage(QString::fromStdString(text), 5000);
    }
    void RequestCloseMatrix(TFrameModel *frame) override
    {
        QTimer::singleShot(0, this, [this, frame] {
            for (const auto &f : m_model.Frames())
                if (f.get() == frame && Dialogs().Ask("Already delete matrix ?") != TAnswer::No) {
                    m_model.DeleteFrame(frame);
                    return;
                }
        });
    }

private:
    TBoxModel m_model;
    TBox *m_box;
};

} // namespace

int main(int argc, char *argv[])
{
    InitializeHelpers();
    QApplication app(argc, argv);
    QApplication::setApplicationName("Quorvel Calculator");

    SetDialogService(std::make_unique<TQtDialogService>());
    SetMessageSink([](const std::string &text) { Dialogs().Message(text); });
    if (lcCore().isDebugEnabled())
        SetTraceSink([](const std::string &text) { qCDebug(lcCore, "%s", text.c_str()); });

    DesktopWindow window;
    window.showMaximized();
    TPlaceHint hint;
    const TIntPoint place = window.Model().FindFreePlace(
        TBoxModel::FrameWidth, TBoxModel::FrameHeight, TBoxModel::FrameGap, hint);
    window.Model().CreateFrame(place.x, place.y, nullptr);
    return app.exec();
}
