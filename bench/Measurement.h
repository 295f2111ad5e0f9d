#pragma once

// What the whole-check benchmark and its baseline program measure of a piece of work, both
// the same way, each in its own process.

#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>
#include <sys/resource.h>

namespace quellin::bench {

/// Wall time, this process's CPU time (user + system) and its children's, in seconds, and
/// this process's page faults, of one piece of work. Children are counted once waited for.
struct Sample {
    double wall = 0;
    double ownCPU = 0;
    double toolsCPU = 0;
    double pageFaults = 0;
};

inline void to_json(nlohmann::json& json, const Sample& sample) {
    json = {{"wall", sample.wall},
            {"ownCPU", sample.ownCPU},
            {"toolsCPU", sample.toolsCPU},
            {"pageFaults", sample.pageFaults}};
}

inline void from_json(const nlohmann::json& json, Sample& sample) {
    json.at("wall").get_to(sample.wall);
    json.at("ownCPU").get_to(sample.ownCPU);
    json.at("toolsCPU").get_to(sample.toolsCPU);
    json.at("pageFaults").get_to(sample.pageFaults);
}

inline rusage usage(int who) {
    rusage usage{};
    ::getrusage(who, &usage);
    return usage;
}

inline double cpuSeconds(const rusage& usage) {
    const auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

/// Runs `work` once and measures it.
template <typename Work> Sample timed(Work&& work) {
    const auto ownBefore = usage(RUSAGE_SELF);
    const auto toolsBefore = usage(RUSAGE_CHILDREN);
    const auto start = std::chrono::steady_clock::now();
    work();
    const auto wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto ownAfter = usage(RUSAGE_SELF);
    return {wall, cpuSeconds(ownAfter) - cpuSeconds(ownBefore),
            cpuSeconds(usage(RUSAGE_CHILDREN)) - cpuSeconds(toolsBefore),
            static_cast<double>(ownAfter.ru_minflt - ownBefore.ru_minflt)};
}

/// A 64-bit FNV-1a digest, to tell two outputs apart without sending them.
inline std::uint64_t digest(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char byte : bytes) {
        hash = (hash ^ static_cast<unsigned char>(byte)) * 1099511628211ull;
    }
    return hash;
}

} // namespace quellin::bench
