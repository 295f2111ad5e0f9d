#include "app/guide/GuideWindowController.h"

#include "app/guide/GuideSizes.h"
#include "app/guide/GuideWindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

namespace quellin {

GuideWindowController::GuideWindowController(GuideModel& model, QObject* parent)
    : QObject(parent), m_model(model) {}

GuideWindowController::~GuideWindowController() = default;

void GuideWindowController::setVisibilityChanged(std::function<void(bool)> report) {
    m_visibilityChanged = std::move(report);
}

void GuideWindowController::create() {
    m_window = std::make_unique<GuideWindow>(m_model);
    m_window->resize(GuideSizes::window);
    m_window->setMinimumSize(GuideSizes::smallestWindow);
    connect(m_window.get(), &GuideWindow::closing, this, [this] { report(false); });
    m_onScreen = false;
    m_seenOnScreen = false;
}

void GuideWindowController::show() {
    if (!m_window) {
        create();
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame(QPoint(), m_window->size());
            frame.moveCenter(screen->availableGeometry().center());
            m_window->move(frame.topLeft());
        }
    } else if (m_window->isVisible() && m_seenOnScreen && !m_onScreen) {
        // Shown as far as the toolkit knows, yet gone from the display: its native window was
        // closed or destroyed from outside, and showing it again would do nothing. A new
        // window takes its place; the old one goes quietly.
        const QRect place = m_window->geometry();
        m_window->disconnect(this);
        if (m_watched) {
            m_watched->removeEventFilter(this);
            m_watched = nullptr;
        }
        m_window.release()->deleteLater();
        create();
        m_window->setGeometry(place);
    }
    m_window->show();
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->raise();
    m_window->activateWindow();
    if (QWindow* native = m_window->windowHandle(); native && native != m_watched) {
        if (m_watched) {
            m_watched->removeEventFilter(this);
        }
        m_watched = native;
        m_watched->installEventFilter(this);
    }
    // A show always counts, so the owner's request starts a check at once.
    m_reported = false;
    report(true);
}

bool GuideWindowController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_watched && event->type() == QEvent::Expose) {
        // Handled after the toolkit has taken the event in, so isExposed() is current.
        QMetaObject::invokeMethod(
            this,
            [this, window = m_watched] {
                if (!window || window != m_watched) {
                    return;
                }
                m_onScreen = window->isExposed();
                m_seenOnScreen = m_seenOnScreen || m_onScreen;
                report(m_onScreen && m_window && m_window->isVisible());
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void GuideWindowController::report(bool visible) {
    if (visible == m_reported) {
        return;
    }
    m_reported = visible;
    if (m_visibilityChanged) {
        m_visibilityChanged(visible);
    }
}

} // namespace quellin
