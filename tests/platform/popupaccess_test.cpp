// A window's popup menus on the accessibility tree: listed as the window's
// children while they are open, and only then.
#include "platform/popupaccess.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

class TPopupTestWindow : public QDialog {
    Q_OBJECT
};

namespace {

TEST(PopupAccess, AnOpenPopupMenuIsAChildOfItsWindow)
{
    ListOpenPopupMenus({"TPopupTestWindow"});
    TPopupTestWindow window;
    auto *popup = new QMenu(&window);
    popup->addAction("Restore default settings..");
    auto *bar = new QMenu("From a menu", &window);
    popup->addMenu(bar); // opened from the popup: in the tree through it
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&window);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Dialog);
    const int closed = face->childCount();

    popup->popup(window.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(popup->isVisible());
    ASSERT_EQ(face->childCount(), closed + 1);
    QAccessibleInterface *menu = face->child(closed);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->object(), popup);
    EXPECT_EQ(menu->role(), QAccessible::PopupMenu);
    EXPECT_EQ(face->indexOfChild(menu), closed);
    ASSERT_GE(menu->childCount(), 1);
    EXPECT_EQ(menu->child(0)->text(QAccessible::Name), "Restore default settings..");

    popup->hide();
    EXPECT_EQ(face->childCount(), closed);
}

} // namespace

#include "popupaccess_test.moc"
