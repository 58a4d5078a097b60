// The progress window: one at a time, its texts, the busy cursor, the
// animation, and the Cancel button a long run may offer.
#include "app/dialogs/gaugewindow.h"
#include "dialogs_test_support.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

int VisibleGauges()
{
    int count = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        count += qobject_cast<TFGauge *>(widget) && widget->isVisible();
    return count;
}

Qt::CursorShape OverrideShape()
{
    const QCursor *cursor = QApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::ArrowCursor;
}

class Progress : public ::testing::Test {
protected:
    void TearDown() override
    {
        HideProgress();
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(Progress, OneWindowReusedUntilHidden)
{
    ShowProgress("Connecting..");
    QPointer<TFGauge> gauge = CurrentProgress();
    ASSERT_TRUE(gauge);
    EXPECT_TRUE(gauge->isVisible());
    EXPECT_EQ(gauge->windowTitle(), "One moment, please..");
    EXPECT_EQ(gauge->size(), QSize(298, 105));
    EXPECT_EQ(gauge->LCaption().text(), "Connecting..");
    EXPECT_FALSE(gauge->ProgressBar().isVisible());
    EXPECT_FALSE(gauge->BCancel().isVisible());
    EXPECT_EQ(OverrideShape(), Qt::WaitCursor);

    // A user's caption stays while the window is reused.
    gauge->setWindowTitle("Web update..");
    ShowProgress("Second step");
    EXPECT_EQ(CurrentProgress(), gauge);
    EXPECT_EQ(VisibleGauges(), 1);
    EXPECT_EQ(gauge->windowTitle(), "Web update..");
    EXPECT_EQ(gauge->LCaption().text(), "Second step");
    SetProgressText("setup.xml");
    EXPECT_EQ(gauge->LCaption().text(), "setup.xml");

    // One HideProgress takes off the busy cursor however often it was shown.
    HideProgress();
    EXPECT_EQ(CurrentProgress(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(VisibleGauges(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(gauge);

    SetProgressText("nobody shows this");
    EXPECT_EQ(CurrentProgress(), nullptr);

    ShowProgress(std::string());
    ASSERT_NE(CurrentProgress(), nullptr);
    EXPECT_EQ(CurrentProgress()->windowTitle(), "One moment, please..");
}

TEST_F(Progress, HideProgressTakesOffOnlyItsOwnCursor)
{
    QApplication::setOverrideCursor(Qt::CrossCursor);
    HideProgress();
    EXPECT_EQ(OverrideShape(), Qt::CrossCursor);
    ShowProgress("Working");
    EXPECT_EQ(OverrideShape(), Qt::WaitCursor);
    HideProgress();
    EXPECT_EQ(OverrideShape(), Qt::CrossCursor);
}

TEST_F(Progress, AnimationRunsWhileShown)
{
    ShowProgress("Working");
    TBusyAnimation &animation = CurrentProgress()->Animation();
    const QImage before = animation.grab().toImage();
    const int frame = animation.Frame();
    QTest::qWait(250);
    EXPECT_NE(animation.Frame(), frame);
    EXPECT_NE(animation.grab().toImage(), before);
}

TEST_F(Progress, CancelOnlyWhenOffered)
{
    ShowProgress("Downloading quorvel_calculator");
    TFGauge *gauge = CurrentProgress();
    QSignalSpy requests(gauge, &TFGauge::cancelRequested);

    // Without the button, Escape neither cancels nor closes the window.
    QTest::keyClick(gauge, Qt::Key_Escape);
    EXPECT_FALSE(gauge->CancelRequested());
    EXPECT_TRUE(gauge->isVisible());

    gauge->SetCancelVisible(true);
    EXPECT_TRUE(gauge->BCancel().isVisible());
    EXPECT_EQ(gauge->size(), QSize(298, 138));
    gauge->ProgressBar().setRange(1, 2500);
    gauge->ProgressBar().setValue(1024);
    gauge->ProgressBar().show();
    Shot(*gauge, "progress_with_cancel");

    gauge->BCancel().click();
    EXPECT_TRUE(gauge->CancelRequested());
    EXPECT_FALSE(gauge->BCancel().isEnabled());
    EXPECT_EQ(requests.count(), 1);
    EXPECT_TRUE(gauge->isVisible());

    // Offering it again starts afresh; Escape then asks to cancel.
    gauge->SetCancelVisible(true);
    EXPECT_FALSE(gauge->CancelRequested());
    QTest::keyClick(gauge, Qt::Key_Escape);
    EXPECT_TRUE(gauge->CancelRequested());
    EXPECT_EQ(requests.count(), 2);

    // A run that ends the window from the Cancel handler itself.
    gauge->SetCancelVisible(true);
    QObject::connect(gauge, &TFGauge::cancelRequested, [] { HideProgress(); });
    gauge->BCancel().click();
    EXPECT_EQ(CurrentProgress(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    gauge = nullptr;
    ShowProgress("Again");
    EXPECT_FALSE(CurrentProgress()->BCancel().isVisible());
    EXPECT_EQ(CurrentProgress()->size(), QSize(298, 105));
    Shot(*CurrentProgress(), "progress");
}

} // namespace
