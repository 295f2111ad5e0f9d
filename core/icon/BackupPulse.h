#pragma once

// The beat of the status icon while a backup runs: its timing and its scale curve, as pure
// functions of a steady clock's seconds.

#include "core/base/Lang.h"
#include "core/model/Report.h"

#include <string>
#include <vector>

namespace quellin::BackupPulse {

/// Length of one beat, in seconds.
inline constexpr double period = 0.9;
/// The icon's smallest scale (full size is 1).
inline constexpr double smallest = 0.62;
/// Steps per beat, in the animation and in the picture.
inline constexpr int frames = 14;
/// Seconds into a beat at which the icon is smallest on screen: the middle of frame 7.
inline constexpr double momentOfSmallest = 0.48214285714285715;

/// The start of the beat that contains `t`. Beats start at every whole multiple of the
/// period, so everything that beats does so in step, whenever it started.
double startOfBeatAt(double t);

/// Seconds from `t` to the next moment of the smallest scale; in [0, period).
double untilSmallest(double from);

/// True when the icon should beat: a backup runs and the owner has not asked the desktop to
/// keep animations off.
bool isOn(const std::vector<CheckResult>& results, bool reduceMotion);

/// The scale at `phase` beats: 1 at whole beats, `smallest` half-way; any phase, negative
/// ones too, wraps to its fractional part.
double scaleAtPhase(double phase);

/// The scale of frame `frame` of `frames`.
double scaleOfFrame(int frame);

/// The sentence added to the icon's spoken label while the mark shows.
std::string spoken(Lang lang);

/// A scale as the log and the demonstration write it: two decimals after a point, whatever
/// the locale.
std::string scaleText(double scale);

} // namespace quellin::BackupPulse
