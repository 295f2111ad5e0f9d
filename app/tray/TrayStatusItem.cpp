#include "app/tray/TrayStatusItem.h"

#include "app/tray/TrayHost.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace quellin {

namespace {

StatusItem::Rect rectOf(const QRect& rect) {
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

} // namespace

TrayStatusItem::TrayStatusItem()
    : m_beat(
          [this](const QIcon& icon) {
              m_tray.setIcon(icon);
              m_iconSet = !icon.isNull();
          },
          IconBeat::steadySeconds, TrayHost::beatFrameStep()) {
    m_tray.setContextMenu(&m_menu);
    connect(&m_menu, &QMenu::aboutToShow, this, [this] {
        if (m_handlers.menuWillOpen) {
            m_handlers.menuWillOpen();
        }
    });
    connect(&m_menu, &QMenu::aboutToHide, this, [this] {
        if (m_handlers.menuDidClose) {
            m_handlers.menuDidClose();
        }
    });
    connect(&m_tray, &QSystemTrayIcon::activated, this, &TrayStatusItem::activated);
}

void TrayStatusItem::setHandlers(Handlers handlers) {
    m_handlers = std::move(handlers);
}

bool TrayStatusItem::isAvailable() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayStatusItem::setIcon(const IconLook& look, const std::string& label) {
    const auto text = QString::fromStdString(label);
    m_tray.setToolTip(text);
    m_menu.setAccessibleName(text);
    m_beat.setLook(look);
    m_tray.show();
}

void TrayStatusItem::setMenu(const std::vector<MenuItem>& items) {
    m_menu.show(items, [this](const MenuItem& item) {
        if (m_handlers.chosen) {
            m_handlers.chosen(item);
        }
    });
}

void TrayStatusItem::setBeating(bool beating) {
    beating ? m_beat.start() : m_beat.stop();
}

double TrayStatusItem::beatScale() const {
    return m_beat.scale();
}

StatusItem::Diagnostics TrayStatusItem::diagnostics() const {
    Diagnostics about;
    about.visible = m_tray.isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
    const auto frame = m_tray.geometry();
    about.frame = rectOf(frame);
    if (const auto* screen =
            frame.isValid() ? QGuiApplication::screenAt(frame.center()) : nullptr) {
        about.screen = rectOf(screen->geometry());
    }
    about.iconSet = m_iconSet;
    about.menuItems = static_cast<int>(m_menu.actions().size());
    return about;
}

void TrayStatusItem::activated(QSystemTrayIcon::ActivationReason reason) {
    // The right click opens the context menu by itself; a plain click does the same here,
    // as a menu-bar item does.
    if (reason == QSystemTrayIcon::Trigger && !m_menu.isVisible()) {
        const auto frame = m_tray.geometry();
        m_menu.popup(frame.isValid() ? frame.bottomLeft() : QCursor::pos());
    }
}

} // namespace quellin
