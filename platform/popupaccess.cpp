/*
 * Adds a window's open popup menus to its accessibility tree. ListOpenPopupMenus stores the class
 * names and installs a factory with Qt, which answers for a listed top-level window with a
 * TPopupHolder. The holder keeps no list: it looks the menus up on every call, so child counts and
 * indexes change as menus open and close.
 */
#include "platform/popupaccess.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>

namespace {

QStringList &WindowClasses()
{
    static QStringList classes;
    return classes;
}

// A window's accessible face with its open popup menus as its last
// children.
class TPopupHolder : public QAccessibleWidget {
public:
    explicit TPopupHolder(QWidget *window)
        : QAccessibleWidget(window, qobject_cast<QDialog *>(window) ? QAccessible::Dialog
                                                                    : QAccessible::Window)
    {}

    int childCount() const override
    {
        return QAccessibleWidget::childCount() + static_cast<int>(OpenMenus().size());
    }

    QAccessibleInterface *child(int index) const override
    {
        const int own = QAccessibleWidget::childCount();
        if (index < own)
            return QAccessibleWidget::child(index);
        const std::vector<QMenu *> menus = OpenMenus();
        // Indexes past the widget's own children count into the menus: with 3 own children, index
        // 4 is menus[1]. A menu may have closed since the caller read childCount(), hence the
        // bounds check.
        const auto i = static_cast<std::size_t>(index - own);
        return i < menus.size() ? QAccessible::queryAccessibleInterface(menus[i]) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Must mirror child(): a menu's index is its place among the open menus plus the number of
        // own children.
        const std::vector<QMenu *> menus = OpenMenus();
        for (std::size_t i = 0; i < menus.size(); ++i)
            if (child != nullptr && child->object() == menus[i])
                return QAccessibleWidget::childCount() + static_cast<int>(i);
        return QAccessibleWidget::indexOfChild(child);
    }

private:
    // The window's menus that are open on their own, not from a menu bar or
    // another menu (those are in the tree already).
    std::vector<QMenu *> OpenMenus() const
    {
        std::vector<QMenu *> menus;
        for (QMenu *menu : widget()->findChildren<QMenu *>()) {
            if (!menu->isVisible())
                continue;
            bool fromMenu = false;
            for (QObject *holder : menu->menuAction()->associatedObjects())
                fromMenu = fromMenu || qobject_cast<QMenuBar *>(holder) != nullptr ||
                           qobject_cast<QMenu *>(holder) != nullptr;
            // A menu whose action is held only by a button, or by nothing, is kept.
            if (!fromMenu)
                menus.push_back(menu);
        }
        return menus;
    }
};

QAccessibleInterface *PopupHolderFactory(const QString &className, QObject *object)
{
    // Returning nullptr lets Qt go on to its other factories, so unlisted classes keep their usual
    // interface.
    if (!WindowClasses().contains(className))
        return nullptr;
    auto *window = qobject_cast<QWidget *>(object);
    return window != nullptr && window->isWindow() ? new TPopupHolder(window) : nullptr;
}

} // namespace

void ListOpenPopupMenus(const QStringList &windowClasses)
{
    const bool first = WindowClasses().isEmpty();
    // The factory reads this list at each query, so a later call takes effect for interfaces
    // created after it.
    WindowClasses() = windowClasses;
    if (first)
        QAccessible::installFactory(PopupHolderFactory);
}
