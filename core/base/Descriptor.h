#pragma once

#include <unistd.h>
#include <utility>

namespace quellin {

/// Owns a file descriptor and closes it when it goes out of scope, unless released.
class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    Descriptor(Descriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor& operator=(Descriptor&&) = delete;
    ~Descriptor() { reset(); }

    int get() const { return m_fd; }
    /// Closes the descriptor now.
    void reset() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = -1;
    }
    /// Gives the descriptor up without closing it.
    int release() { return std::exchange(m_fd, -1); }

  private:
    int m_fd;
};

} // namespace quellin
