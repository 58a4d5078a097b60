// The about box: memory figures from the system, version, notice, the
// support address that starts a mail, and closing.
#include "app/dialogs/aboutdialog.h"
#include "core/constants.h"
#include "dialogs_test_support.h"
#include "focuswait.h"
#include "platform/memory.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

namespace {

// Receives what the program hands to the desktop as a mail address.
class MailCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // The URL handler finds this slot by the name "Open" at run time, so renaming it here means
    // changing the string passed to setUrlHandler as well.
    void Open(const QUrl &url) { urls.append(url); }
};

TEST(About, ShowsTheMachineAndTheProgram)
{
    TFAbout about;
    EXPECT_EQ(about.windowTitle(), "About program");
    EXPECT_EQ(about.size(), QSize(425, 255));
    ASSERT_EQ(about.PageControl().count(), 1);
    EXPECT_EQ(about.PageControl().tabText(0), "Information");

    // Queried separately from the dialog's own figures. The total stays the same between two
    // queries and is compared exactly; the load can move, so only its form and its limit of 100
    // are checked.
    const auto memory = QueryMemoryStatus();
    ASSERT_TRUE(memory.has_value());
    const QString physical = about.LPhysMem().text();
    EXPECT_TRUE(QRegularExpression(R"(^\d{1,3}(,\d{3})* KB$)").match(physical).hasMatch())
        << physical.toStdString();
    QString digits = physical;
    // With 16 GiB, "16,777,216 KB" loses its commas, then the three characters " KB", and leaves
    // 16777216, which is the byte count divided by 1024.
    digits.remove(',').chop(3);
    EXPECT_EQ(digits.toULongLong(), memory->totalPhysical / 1024);

    const QString load = about.LFreeRes().text();
    const QRegularExpressionMatch match = QRegularExpression(R"(^(\d{1,3}) %$)").match(load);
    ASSERT_TRUE(match.hasMatch()) << load.toStdString();
    EXPECT_LE(match.captured(1).toInt(), 100);

    EXPECT_EQ(about.LVersion().text().toStdString(), VersionText);
    EXPECT_TRUE(about.LVersion().alignment() & Qt::AlignRight);
    EXPECT_EQ(about.LNotice().text().toStdString(), NoticeText);
    EXPECT_EQ(about.LEmail().text().toStdString(), SupportEmailAddress);
    EXPECT_EQ(about.LEmail().cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(about.BOK().text(), "OK");

    about.show();
    QApplication::processEvents();
    Shot(about, "about");
    // Every text fits the page it stands on.
    const QWidget *page = about.PageControl().widget(0);
    // A label's geometry is relative to its parent, so comparing it with the page's rectangle
    // suits labels that stand directly on the page. The second check measures the whole text as
    // one line in the label's own font.
    for (const QLabel *label : page->findChildren<QLabel *>()) {
        if (label->text().isEmpty())
            continue;
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_TRUE(page->rect().contains(label->geometry()));
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
    }
}

TEST(About, ClickingTheAddressStartsAMailToSupport)
{
    MailCatcher catcher;
    // From here mailto addresses go to the catcher and no mail program starts. The handler is
    // global to the application, so it is removed before the first ASSERT, which could otherwise
    // leave the test with the handler still set to a destroyed object.
    QDesktopServices::setUrlHandler("mailto", &catcher, "Open");
    TFAbout about;
    about.show();
    QApplication::processEvents();
    QTest::mouseClick(&about.LEmail(), Qt::LeftButton);
    QDesktopServices::unsetUrlHandler("mailto");

    ASSERT_EQ(catcher.urls.size(), 1);
    const QUrl &url = catcher.urls.front();
    EXPECT_EQ(url.scheme(), "mailto");
    EXPECT_EQ(url.path().toStdString(), SupportEmailAddress);
    EXPECT_EQ(QUrlQuery(url).queryItemValue("subject", QUrl::FullyDecoded),
              "Quorvel Calculator: Application message: ");
    EXPECT_TRUE(about.isVisible());
}

TEST(About, EnterAndEscapeClose)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        TFAbout about;
        // Set up before exec(), which blocks; the driver's timer fires inside the dialog's own
        // event loop. If the key does not close the dialog, the driver reports a failure and
        // closes it.
        ModalDriver driver([key](QDialog &dialog) {
            QWidget *focus = WaitForFocusIn(dialog);
            ASSERT_NE(focus, nullptr);
            QTest::keyClick(focus, key);
        });
        about.exec();
        EXPECT_TRUE(driver.seen);
    }
}

} // namespace

#include "about_test.moc"
