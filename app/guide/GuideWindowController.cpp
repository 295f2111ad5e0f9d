#include "app/guide/GuideWindowController.h"

#include "app/guide/GuideSizes.h"
#include "app/guide/GuideWindow.h"

#include <QGuiApplication>
#include <QScreen>

namespace quellin {

GuideWindowController::GuideWindowController(GuideModel& model, QObject* parent)
    : QObject(parent), m_model(model) {}

GuideWindowController::~GuideWindowController() = default;

void GuideWindowController::setVisibilityChanged(std::function<void(bool)> report) {
    m_visibilityChanged = std::move(report);
}

void GuideWindowController::show() {
    if (!m_window) {
        m_window = std::make_unique<GuideWindow>(m_model);
        m_window->resize(GuideSizes::window);
        m_window->setMinimumSize(GuideSizes::smallestWindow);
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame(QPoint(), m_window->size());
            frame.moveCenter(screen->availableGeometry().center());
            m_window->move(frame.topLeft());
        }
        connect(m_window.get(), &GuideWindow::closing, this, [this] {
            if (m_visibilityChanged) {
                m_visibilityChanged(false);
            }
        });
    }
    m_window->show();
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->raise();
    m_window->activateWindow();
    if (m_visibilityChanged) {
        m_visibilityChanged(true);
    }
}

} // namespace quellin
