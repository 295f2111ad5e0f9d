#pragma once

namespace quellin {

/// The desktop session the application runs in.
class Desktop {
  public:
    virtual ~Desktop() = default;
    /// The owner asked the desktop to keep animations off.
    virtual bool reduceMotion() const = 0;
    /// Ends the application after the current event.
    virtual void quit() = 0;
};

} // namespace quellin
