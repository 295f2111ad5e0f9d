#pragma once

#include <QObject>
#include <functional>
#include <memory>

namespace quellin {

class GuideModel;
class GuideWindow;

/// Creates the guide window on first show and keeps it for the life of the process;
/// reports each show and each close.
class GuideWindowController final : public QObject {
    Q_OBJECT

  public:
    explicit GuideWindowController(GuideModel& model, QObject* parent = nullptr);
    ~GuideWindowController() override;

    /// Called with true on every show (also when already open), false when it closes.
    void setVisibilityChanged(std::function<void(bool)> report);
    /// Creates the window if needed (centred only then), brings it to the front and
    /// reports it visible.
    void show();
    /// The window, or nothing before the first show.
    GuideWindow* window() const { return m_window.get(); }

  private:
    GuideModel& m_model;
    std::function<void(bool)> m_visibilityChanged;
    std::unique_ptr<GuideWindow> m_window;
};

} // namespace quellin
