/*
 * Turns clock seconds into a position within a beat, and a phase into a scale. No state is kept
 * between calls, so equal clock readings give equal answers.
 */
#include "core/icon/BackupPulse.h"

#include "core/icon/BackupMark.h"

#include <charconv>
#include <cmath>
#include <numbers>

namespace quellin::BackupPulse {

namespace {

double fractionalPart(double x) {
    // floor, not truncation, keeps negative input in step: -0.25 gives 0.75.
    return x - std::floor(x);
}

} // namespace

double startOfBeatAt(double t) {
    return t - fractionalPart(t / period) * period;
}

double untilSmallest(double from) {
    // Negative once this beat's moment has passed: from 0.6 gives about -0.118, so the wait
    // becomes 0.782.
    const double d = momentOfSmallest - fractionalPart(from / period) * period;
    return d >= 0 ? d : d + period;
}

bool isOn(const std::vector<CheckResult>& results, bool reduceMotion) {
    return !reduceMotion && BackupMark::isOn(results);
}

double scaleAtPhase(double phase) {
    const double wave = std::cos(2 * std::numbers::pi * fractionalPart(phase)) * 0.5 + 0.5;
    return wave * (1 - smallest) + smallest;
}

double scaleOfFrame(int frame) {
    // The cast avoids integer division; frame 7 gives phase 0.5.
    return scaleAtPhase(static_cast<double>(frame) / frames);
}

std::string spoken(Lang lang) {
    return pick(lang, "Time Machine がバックアップ中です。いまは再起動しないでください。",
                "Time Machine is backing up. Do not restart now.");
}

std::string scaleText(double scale) {
    // Room for the widest double in fixed notation, so the conversion cannot run short.
    char buffer[400];
    // to_chars writes no terminating null, so `written.ptr` marks the end.
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, scale, std::chars_format::fixed, 2);
    return std::string(buffer, written.ptr);
}

} // namespace quellin::BackupPulse
