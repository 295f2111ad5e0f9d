/*
 * Shows the targets in a menu that blocks until it closes, then turns the picked action back into
 * its index.
 */
#include "app/guide/PointerShareMenu.h"

#include <QCursor>
#include <QMenu>

namespace quellin {

std::optional<std::size_t> PointerShareMenu::choose(const std::vector<std::string>& targets) {
    QMenu menu;
    menu.setObjectName("shareMenu");
    std::vector<QAction*> actions;
    for (const auto& target : targets) {
        actions.push_back(menu.addAction(QString::fromStdString(target)));
    }
    // Gives null when the menu is dismissed, which matches no entry below. Comparing actions
    // rather than texts keeps equal names apart.
    const QAction* picked = menu.exec(QCursor::pos());
    for (std::size_t index = 0; index < actions.size(); ++index) {
        if (actions[index] == picked) {
            return index;
        }
    }
    return std::nullopt;
}

} // namespace quellin
