/*
 * Carries signals from the handler into the event loop. The handler writes the signal's number as
 * one byte into a pipe; a notifier on the read end wakes readSignals, which passes each number to
 * the callback. The handler is a plain function without an object, so it finds the pipe through a
 * global.
 */
#include "app/platform/SelfPipeSignals.h"

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace quellin {

namespace {

// The pipe's write end for the handler, which may only make async-signal-safe calls.
std::atomic<int> pipeForHandler{-1};

void writeSignal(int signal) {
    // The handler may interrupt code that is about to look at errno, so the value is put back
    // afterwards.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    if (const int fd = pipeForHandler.load(); fd >= 0) {
        // A full pipe drops the byte: the signals already in it end the process anyway.
        [[maybe_unused]] const auto written = ::write(fd, &number, 1);
    }
    errno = saved;
}

} // namespace

SelfPipeSignals::SelfPipeSignals(std::function<void(int)> received)
    : m_received(std::move(received)) {
    int ends[2];
    // Without a pipe no handler is installed, and the signals keep the dispositions they had.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    m_read = ends[0];
    m_write = ends[1];
    pipeForHandler = m_write;
    m_notifier = new QSocketNotifier(m_read, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SelfPipeSignals::readSignals);
    struct sigaction action {};
    action.sa_handler = writeSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : handled) {
        ::sigaction(signal, &action, nullptr);
    }
}

SelfPipeSignals::~SelfPipeSignals() {
    for (const int signal : handled) {
        ::signal(signal, SIG_DFL);
    }
    pipeForHandler = -1;
    if (m_read >= 0) {
        ::close(m_read);
        ::close(m_write);
    }
}

void SelfPipeSignals::readSignals() {
    unsigned char numbers[16];
    // Empties the pipe; being non-blocking, it then fails the read instead of stalling the event
    // loop.
    for (;;) {
        const auto got = ::read(m_read, numbers, sizeof numbers);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return;
        }
        for (ssize_t i = 0; i < got; ++i) {
            m_received(numbers[i]);
        }
    }
}

} // namespace quellin
