#pragma once

#include "app/shell/StatusItem.h"
#include "app/tray/IconBeat.h"
#include "app/tray/StatusMenu.h"

#include <QObject>
#include <QSystemTrayIcon>

namespace quellin {

/// The status item as a tray icon: StatusNotifierItem over D-Bus where the desktop has a
/// watcher, else the XEmbed tray. A click on the icon opens the same menu as a right click.
/// Where the panel draws the context menu from its exported copy, the menu shows no
/// shortcuts, since the panel would not pass their keys on; the menu this program draws on
/// a click shows them and answers them.
class TrayStatusItem : public QObject, public StatusItem {
    Q_OBJECT

  public:
    TrayStatusItem();

    void setHandlers(Handlers handlers) override;
    bool isAvailable() const override;
    void setIcon(const IconLook& look, const std::string& label) override;
    void setMenu(const std::vector<MenuItem>& items) override;
    /// Beats only while a panel shows the icon: with no tray nobody would see it.
    void setBeating(bool beating) override;
    double beatScale() const override;
    Diagnostics diagnostics() const override;

  private:
    void activated(QSystemTrayIcon::ActivationReason reason);

    void connectOpenAndClose(StatusMenu& menu);

    Handlers m_handlers;
    QSystemTrayIcon m_tray;
    // The tray's own menu: exported over D-Bus or drawn by the toolkit on a right click.
    StatusMenu m_menu;
    // The menu drawn at the icon on a plain click, always by this program.
    StatusMenu m_clickMenu;
    IconBeat m_beat;
    bool m_iconSet = false;
};

} // namespace quellin
