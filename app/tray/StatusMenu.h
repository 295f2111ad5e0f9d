#pragma once

#include "app/shell/MenuItem.h"

#include <QMenu>
#include <functional>
#include <vector>

namespace quellin {

/// The status item's menu, shown from a list of items the application's logic decided.
class StatusMenu : public QMenu {
    Q_OBJECT

  public:
    using Chosen = std::function<void(const MenuItem&)>;

    explicit StatusMenu(QWidget* parent = nullptr);
    /// Replaces every item; `chosen` runs when an item's action is picked.
    void show(const std::vector<MenuItem>& items, Chosen chosen);

  protected:
    /// Headings and the verdict are items nobody picks, yet they must read clearly: they
    /// keep the disabled state but are drawn in the text colour (headings a little dimmer).
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;

  private:
    QAction* add(const MenuItem& item);
    Chosen m_chosen;
};

} // namespace quellin
