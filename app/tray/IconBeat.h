#pragma once

#include "app/shell/StatusItem.h"

#include <QColor>
#include <QGuiApplication>
#include <QIcon>
#include <QObject>
#include <QPalette>
#include <QTimer>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace quellin {

/// Makes the status icon beat by showing the beat's frames one after another. The frames
/// are made once per look; one timer switches them on the beat grid of a steady clock, so
/// a beat started later, or by a restarted program, runs in step. Nothing runs while it is
/// stopped.
class IconBeat : public QObject {
    Q_OBJECT

  public:
    /// Puts an icon on the panel.
    using Show = std::function<void(const QIcon&)>;
    /// Seconds on a steady clock.
    using Seconds = std::function<double()>;

    /// `show` receives every icon to put on the panel; the beat is aligned to
    /// `monotonicSeconds`, by default the system's steady clock. With a `frameStep` of 2
    /// every other frame is shown, half as many changes a beat, for panels where each change
    /// costs a message and a fetch on the session bus.
    explicit IconBeat(Show show, Seconds monotonicSeconds = steadySeconds, int frameStep = 1,
                      QObject* parent = nullptr);

    /// Seconds on the system's steady clock (the same in every process of this boot).
    static double steadySeconds();

    /// Draws the frames for `look`, in its colour from `palette`, when either differs from
    /// the current one, and shows the still icon, or while beating the frame due now. The
    /// same look in the same colour again does nothing.
    void setLook(const IconLook& look, const QPalette& palette = QGuiApplication::palette());
    /// Starts beating at the frame due now; starting while beating changes nothing.
    void start();
    /// Stops beating and shows the still icon at once.
    void stop();
    bool isRunning() const;
    /// The scale of the icon on the panel now: the shown frame's, 1 while still.
    double scale() const;

  private:
    void tick();
    // The frame due at `seconds` and the seconds until the next one is due.
    std::pair<int, double> frameAt(double seconds) const;

    Show m_show;
    Seconds m_seconds;
    int m_frameStep;
    std::optional<IconLook> m_look;
    QColor m_colour;
    QIcon m_still;
    std::vector<QIcon> m_frames;
    QTimer m_timer;
    bool m_running = false;
    std::optional<int> m_shownFrame;
};

} // namespace quellin
