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

// Checks that TProgress keeps a single TFGauge window and a single busy cursor between Show and
// Hide. The state is read from outside: VisibleGauges counts windows across the application,
// OverrideShape reads Qt's current override cursor, and a QPointer tells when a window is really
// deleted. After Hide, Window() is null at once, while the object may live until its deferred
// deletion is delivered, so the tests send that event themselves. When the TProgress itself is
// destroyed, the window must be gone immediately.
int VisibleGauges()
{
    int count = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        count += qobject_cast<TFGauge *>(widget) && widget->isVisible();
    return count;
}

// No override cursor reads as an arrow, so tests that must tell the two apart look at
// overrideCursor() directly.
Qt::CursorShape OverrideShape()
{
    const QCursor *cursor = QApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::ArrowCursor;
}

class Progress : public ::testing::Test {
protected:
    void TearDown() override
    {
        progress.Hide();
        // Override cursors form a stack, and a test may leave its own on it, as the one with the
        // cross cursor does; the loop empties it for the next test.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        // No event loop runs between tests, so deferred deletions have to be delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TProgress progress;
};

TEST_F(Progress, OneWindowReusedUntilHidden)
{
    progress.Show("Connecting..");
    QPointer<TFGauge> gauge = progress.Window();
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
    progress.Show("Second step");
    EXPECT_EQ(progress.Window(), gauge);
    EXPECT_EQ(VisibleGauges(), 1);
    EXPECT_EQ(gauge->windowTitle(), "Web update..");
    EXPECT_EQ(gauge->LCaption().text(), "Second step");
    progress.SetText("setup.xml");
    EXPECT_EQ(gauge->LCaption().text(), "setup.xml");

    // One Hide takes off the busy cursor however often it was shown.
    progress.Hide();
    EXPECT_EQ(progress.Window(), nullptr);
    // If each of the two Show calls had pushed a cursor, one would still be left here.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(VisibleGauges(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(gauge);

    // Without a window the text goes nowhere, and no window is created for it.
    progress.SetText("nobody shows this");
    EXPECT_EQ(progress.Window(), nullptr);

    progress.Show(std::string());
    ASSERT_NE(progress.Window(), nullptr);
    // The title set on the earlier window went with it; a new window starts with the default one.
    EXPECT_EQ(progress.Window()->windowTitle(), "One moment, please..");
}

TEST_F(Progress, HideTakesOffOnlyItsOwnCursor)
{
    QApplication::setOverrideCursor(Qt::CrossCursor);
    // Nothing is shown yet, so this Hide must not pop the cross cursor that someone else set.
    progress.Hide();
    EXPECT_EQ(OverrideShape(), Qt::CrossCursor);
    progress.Show("Working");
    EXPECT_EQ(OverrideShape(), Qt::WaitCursor);
    progress.Hide();
    EXPECT_EQ(OverrideShape(), Qt::CrossCursor);
}

TEST_F(Progress, WindowAndCursorEndWithTheirOwner)
{
    QPointer<TFGauge> gauge;
    {
        TProgress owned;
        owned.Show("Working");
        gauge = owned.Window();
        ASSERT_TRUE(gauge);
        EXPECT_EQ(OverrideShape(), Qt::WaitCursor);
    }
    EXPECT_FALSE(gauge) << "gone at once, not later";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(Progress, AnimationRunsWhileShown)
{
    progress.Show("Working");
    TBusyAnimation &animation = progress.Window()->Animation();
    const QImage before = animation.grab().toImage();
    const int frame = animation.Frame();
    // The next frame comes with the animation's timer: waited for, not timed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return animation.Frame() != frame; }, 30000));
    EXPECT_NE(animation.grab().toImage(), before);
}

TEST_F(Progress, CancelOnlyWhenOffered)
{
    progress.Show("Downloading quorvel_calculator");
    TFGauge *gauge = progress.Window();
    QSignalSpy requests(gauge, &TFGauge::cancelRequested);

    // Without the button, Escape neither cancels nor closes the window.
    QTest::keyClick(gauge, Qt::Key_Escape);
    EXPECT_FALSE(gauge->CancelRequested());
    EXPECT_TRUE(gauge->isVisible());

    gauge->SetCancelVisible(true);
    EXPECT_TRUE(gauge->BCancel().isVisible());
    // Offering the button makes the window 33 pixels taller, from 105 to 138.
    EXPECT_EQ(gauge->size(), QSize(298, 138));
    gauge->ProgressBar().setRange(1, 2500);
    gauge->ProgressBar().setValue(1024);
    gauge->ProgressBar().show();
    Shot(*gauge, "progress_with_cancel");

    gauge->BCancel().click();
    EXPECT_TRUE(gauge->CancelRequested());
    // The button is disabled after one click, so a request is not sent twice. The window stays
    // open, because ending the run is left to whoever showed it.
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
    // Hide runs while the window is still emitting its own signal, so the window must outlive the
    // click and be deleted only later.
    QObject::connect(gauge, &TFGauge::cancelRequested, [this] { progress.Hide(); });
    gauge->BCancel().click();
    EXPECT_EQ(progress.Window(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The window behind this pointer has been given up, so the rest goes through
    // progress.Window().
    gauge = nullptr;
    progress.Show("Again");
    // The Cancel button and the extra height belonged to the old window; a new one starts without
    // them.
    EXPECT_FALSE(progress.Window()->BCancel().isVisible());
    EXPECT_EQ(progress.Window()->size(), QSize(298, 105));
    Shot(*progress.Window(), "progress");
}

} // namespace
