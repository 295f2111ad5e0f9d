#include "app/tray/TrayStatusItem.h"

#include "app/tray/TrayHost.h"
#include "app/tray/TrayTextColour.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPalette>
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
    // The toolkit gives the menu a platform copy exactly when it exports it over D-Bus.
    m_menu.setShortcutsShown(m_menu.platformMenu() == nullptr);
    connectOpenAndClose(m_menu);
    connectOpenAndClose(m_clickMenu);
    connect(&m_tray, &QSystemTrayIcon::activated, this, &TrayStatusItem::activated);
}

void TrayStatusItem::connectOpenAndClose(StatusMenu& menu) {
    connect(&menu, &QMenu::aboutToShow, this, [this] {
        if (m_handlers.menuWillOpen) {
            m_handlers.menuWillOpen();
        }
    });
    connect(&menu, &QMenu::aboutToHide, this, [this] {
        if (m_handlers.menuDidClose) {
            m_handlers.menuDidClose();
        }
    });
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
    m_clickMenu.setAccessibleName(text);
    // The plain house is drawn like the panel's own texts. The panel may be dark under a
    // light application theme, so its published colour wins over the application's.
    QPalette palette = QGuiApplication::palette();
    if (!look.level) {
        if (const auto panelText = TrayTextColour::read()) {
            palette.setColor(QPalette::Active, QPalette::WindowText, *panelText);
        }
    }
    m_beat.setLook(look, palette);
    m_tray.show();
}

void TrayStatusItem::setMenu(const std::vector<MenuItem>& items) {
    const auto chosen = [this](const MenuItem& item) {
        if (m_handlers.chosen) {
            m_handlers.chosen(item);
        }
    };
    m_menu.show(items, chosen);
    m_clickMenu.show(items, chosen);
}

void TrayStatusItem::setBeating(bool beating) {
    beating&& isAvailable() ? m_beat.start() : m_beat.stop();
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
    if (reason == QSystemTrayIcon::Trigger && !m_menu.isVisible() && !m_clickMenu.isVisible()) {
        const auto frame = m_tray.geometry();
        m_clickMenu.popup(frame.isValid() ? frame.bottomLeft() : QCursor::pos());
    }
}

} // namespace quellin
