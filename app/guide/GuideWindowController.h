#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>
#include <functional>
#include <memory>

namespace quellin {

class GuideModel;
class GuideWindow;

/// Creates the guide window on first show and keeps it for the life of the process;
/// reports each show and whether the window is on screen, as the display says.
class GuideWindowController final : public QObject {
    Q_OBJECT

  public:
    explicit GuideWindowController(GuideModel& model, QObject* parent = nullptr);
    ~GuideWindowController() override;

    /// Called with true on every show (also when already open); false when the window
    /// closes or leaves the screen by any way (the window manager, another program closing
    /// or hiding it), and true again when it comes back.
    void setVisibilityChanged(std::function<void(bool)> report);
    /// Creates the window if needed (centred only then), brings it to the front and
    /// reports it visible. A window that the toolkit still counts as shown but that has left
    /// the screen (closed from outside) is replaced by a new one in the same place.
    void show();
    /// The window, or nothing before the first show.
    GuideWindow* window() const { return m_window.get(); }

  protected:
    /// Follows the window's exposure on the display.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void create();
    void report(bool visible);

    GuideModel& m_model;
    std::function<void(bool)> m_visibilityChanged;
    std::unique_ptr<GuideWindow> m_window;
    /// The native window being followed, whether the display shows it now, and whether it
    /// has been on the display since the window was made.
    QPointer<QWindow> m_watched;
    bool m_onScreen = false;
    bool m_seenOnScreen = false;
    /// What was reported last.
    bool m_reported = false;
};

} // namespace quellin
