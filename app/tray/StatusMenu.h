#pragma once

#include "app/shell/MenuItem.h"

#include <QIcon>
#include <QMenu>
#include <functional>
#include <map>
#include <vector>

namespace quellin {

/// The status item's menu, shown from a list of items the application's logic decided.
class StatusMenu : public QMenu {
    Q_OBJECT

  public:
    using Chosen = std::function<void(const MenuItem&)>;

    explicit StatusMenu(QWidget* parent = nullptr);
    /// Shows `items`; `chosen` runs when an item's action is picked. Only the items that
    /// differ from the ones shown are touched: the same list again changes nothing, and a new
    /// time in one line changes that line alone. An item that can be picked is never changed
    /// in place: a changed one is a new action, with a new id in the exported menu, so a pick
    /// from a menu shown before the change is dropped rather than landing on another item.
    void show(const std::vector<MenuItem>& items, Chosen chosen);

  protected:
    /// Headings and the verdict are items nobody picks, yet they must read clearly: they
    /// keep the disabled state but are drawn in the text colour (headings a little dimmer).
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
    /// A new palette or font redraws the pictures and sets every item anew.
    void changeEvent(QEvent* event) override;

  private:
    // A new action for the item at `index`, not yet in the menu.
    QAction* make(const MenuItem& item, std::size_t index);
    // What may change on an action in place: everything but its font and role.
    void update(QAction* action, const MenuItem& item);
    void picked(QAction* action, std::size_t index);
    const QIcon& picture(MenuItem::Image image);

    Chosen m_chosen;
    // What each action shows, in the menu's order.
    std::vector<MenuItem> m_items;
    // One icon per picture for the current palette: every item with the same picture shares
    // it, so the toolkit's pixmap cache sees the same few images however often the menu
    // changes, instead of new ones at every check.
    std::map<MenuItem::Image, QIcon> m_pictures;
};

} // namespace quellin
