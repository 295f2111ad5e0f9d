#pragma once

#include "app/shell/StatusItem.h"
#include "app/tray/IconBeat.h"
#include "app/tray/StatusMenu.h"

#include <QObject>
#include <QSystemTrayIcon>

namespace quellin {

/// The status item as a tray icon: StatusNotifierItem over D-Bus where the desktop has a
/// watcher, else the XEmbed tray. A click on the icon opens the same menu as a right click.
class TrayStatusItem : public QObject, public StatusItem {
    Q_OBJECT

  public:
    TrayStatusItem();

    void setHandlers(Handlers handlers) override;
    bool isAvailable() const override;
    void setIcon(const IconLook& look, const std::string& label) override;
    void setMenu(const std::vector<MenuItem>& items) override;
    void setBeating(bool beating) override;
    double beatScale() const override;
    Diagnostics diagnostics() const override;

  private:
    void activated(QSystemTrayIcon::ActivationReason reason);

    Handlers m_handlers;
    QSystemTrayIcon m_tray;
    StatusMenu m_menu;
    IconBeat m_beat;
    bool m_iconSet = false;
};

} // namespace quellin
