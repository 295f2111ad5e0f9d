/*
 * Plays the beat as a series of icons drawn ahead. setLook() makes the still icon and the frames,
 * and tick() shows the frame due by the clock and sets the timer for the next one. start() and
 * stop() switch between the two. The frame comes from the time and not from a counter, so a late
 * tick skips frames instead of slowing the beat.
 */
#include "app/tray/IconBeat.h"

#include "app/drawing/StatusIconImage.h"
#include "core/icon/BackupPulse.h"

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cmath>

namespace quellin {

IconBeat::IconBeat(Show show, Seconds monotonicSeconds, int frameStep, QObject* parent)
    : QObject(parent), m_show(std::move(show)), m_seconds(std::move(monotonicSeconds)),
      m_frameStep(std::clamp(frameStep, 1, BackupPulse::frames)) {
    // Single shot, because each tick works out its own delay to the next frame.
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &IconBeat::tick);
}

double IconBeat::steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void IconBeat::setLook(const IconLook& look, const QPalette& palette) {
    const QColor colour = StatusIconImage::colour(look, palette);
    // Before the first look m_look is empty and equals nothing, so the first call always draws.
    if (m_look == look && m_colour == colour) {
        return;
    }
    m_look = look;
    m_colour = colour;
    m_still = StatusIconImage::icon(look, palette);
    m_frames.clear();
    for (int frame = 0; frame < BackupPulse::frames; ++frame) {
        m_frames.push_back(StatusIconImage::icon(look, palette, BackupPulse::scaleOfFrame(frame)));
    }
    if (m_running) {
        // Forgets the shown frame, or tick() would keep the old look's icon when the same frame
        // number is still due.
        m_shownFrame.reset();
        tick();
    } else {
        m_show(m_still);
    }
}

void IconBeat::start() {
    if (m_running) {
        return;
    }
    m_running = true;
    tick();
}

void IconBeat::stop() {
    if (!m_running) {
        return;
    }
    m_running = false;
    m_timer.stop();
    m_shownFrame.reset();
    // Without a look there is no still icon to show yet.
    if (m_look) {
        m_show(m_still);
    }
}

bool IconBeat::isRunning() const {
    return m_running;
}

double IconBeat::scale() const {
    return m_shownFrame ? BackupPulse::scaleOfFrame(*m_shownFrame) : 1.0;
}

void IconBeat::tick() {
    const auto [frame, untilNext] = frameAt(m_seconds());
    // Started before the first look there are no frames: nothing is shown, but the timer keeps
    // running.
    if (!m_frames.empty() && m_shownFrame != frame) {
        m_shownFrame = frame;
        m_show(m_frames[static_cast<std::size_t>(frame)]);
    }
    // A millisecond past the boundary, so the next tick lands in the next frame.
    m_timer.start(static_cast<int>(std::ceil(untilNext * 1000)) + 1);
}

std::pair<int, double> IconBeat::frameAt(double seconds) const {
    // A step that does not divide the frames leaves the beat's last, shorter slot to the
    // last frame it reaches, so every beat starts on its first frame.
    const double length = BackupPulse::period / BackupPulse::frames;
    const double start = BackupPulse::startOfBeatAt(seconds);
    const int due =
        std::clamp(static_cast<int>((seconds - start) / length), 0, BackupPulse::frames - 1);
    // Rounds down to a multiple of the step: with a step of 3, due frame 7 gives 7 - 1 = 6. The
    // next would be 9, but if a beat had 8 frames it would be cut to 8, the start of the next
    // beat.
    const int frame = due - due % m_frameStep;
    const int next = std::min(frame + m_frameStep, BackupPulse::frames);
    return {frame, std::max(0.0, start + next * length - seconds)};
}

} // namespace quellin
