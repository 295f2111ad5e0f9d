/*
 * Carries out one recovery action on a thread of its own and brings the result back to the main
 * thread. perform wraps the reporting in the lifetime guard and starts the thread; launch or
 * connect does the slow work and returns an Outcome; the report is then queued to the application
 * object, where it logs the line and calls done.
 */
#include "app/platform/TailscaleRecoveryRunner.h"

#include "core/collect/Collector.h"
#include "core/parsers/TailscaleCommand.h"

#include <QCoreApplication>
#include <array>
#include <string>
#include <thread>

namespace quellin {

namespace {

constexpr auto category = "tailscale";

// The app from Tailscale's own site first, then the one from the App Store.
constexpr std::array<const char*, 2> appIdentifiers{"io.tailscale.ipn.macsys",
                                                    "io.tailscale.ipn.macos"};

/// What one action came to: the log line and whether it was carried out.
struct Outcome {
    bool carriedOut = false;
    std::string line;
};

std::string tryNumber(std::string_view action, int attempt) {
    return std::string(action) + " (try " + std::to_string(attempt) + "): ";
}

// The first identifier with an installed app decides: if that app fails to open, the failure is
// returned and the second is not tried.
Outcome launch(const System& system, int attempt) {
    for (const auto* identifier : appIdentifiers) {
        if (const auto app = system.applicationPath(identifier)) {
            if (const auto failure = system.openApplication(*app)) {
                return {false, tryNumber("launch", attempt) + *failure};
            }
            return {true, tryNumber("launch", attempt) + "opened"};
        }
    }
    return {false, "launch: no Tailscale app found"};
}

Outcome connect(const System& system, int attempt, double limit) {
    const auto command = Collector(system).tailscaleCLI();
    if (!command) {
        return {false, "connect: no tailscale command found"};
    }
    const auto& entries = TailscaleCommand::environment();
    // An empty status means the limit ran out. It does not equal 0, so it takes the failure path
    // below and is logged as "timed out", while a status of 1 is logged as "status 1".
    const auto status = system.runForStatus(
        *command, {"up"}, std::map<std::string, std::string>(entries.begin(), entries.end()),
        limit);
    if (status == 0) {
        return {true, tryNumber("connect", attempt) + "done"};
    }
    return {false, tryNumber("connect", attempt) + "status " +
                       (status ? std::to_string(*status) : std::string("timed out"))};
}

} // namespace

TailscaleRecoveryRunner::TailscaleRecoveryRunner(std::shared_ptr<const System> system, Log& log,
                                                 double connectLimit)
    : m_system(std::move(system)), m_log(log), m_connectLimit(connectLimit) {}

// The attempt number only goes into the log line; nothing is retried here, so trying again is up
// to the caller.
void TailscaleRecoveryRunner::perform(TailscaleRecovery::Action action, int attempt,
                                      std::function<void(bool)> done) {
    // Called on the main thread, where this object is destroyed too.
    auto report = m_lifetime.wrap([&log = m_log, done = std::move(done)](const Outcome& outcome) {
        if (outcome.carriedOut) {
            log.info(category, outcome.line);
        } else {
            log.error(category, outcome.line);
        }
        done(outcome.carriedOut);
    });
    // Opening an app or waiting for "up" may take seconds; the main thread never waits.
    std::thread([system = m_system, limit = m_connectLimit, action, attempt,
                 report = std::move(report)]() mutable {
        Outcome outcome;
        switch (action) {
        case TailscaleRecovery::Action::launch:
            outcome = launch(*system, attempt);
            break;
        case TailscaleRecovery::Action::connect:
            outcome = connect(*system, attempt, limit);
            break;
        }
        // The worker only hands the report over, since the log and done belong to the main thread.
        // With no application object left, the outcome is dropped and done is not called.
        if (auto* application = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(
                application,
                [report = std::move(report), outcome = std::move(outcome)] { report(outcome); },
                Qt::QueuedConnection);
        }
    }).detach();
}

} // namespace quellin
