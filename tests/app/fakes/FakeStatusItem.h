#pragma once

#include "app/shell/Clock.h"
#include "app/shell/StatusItem.h"
#include "core/icon/BackupPulse.h"

#include <optional>
#include <string>
#include <vector>

namespace quellin::testing {

/// The status item in a panel, keeping what the application last set; its icon beats on the
/// clock's grid, as the real one does.
class FakeStatusItem final : public StatusItem {
  public:
    explicit FakeStatusItem(const Clock& clock) : m_clock(clock) {}

    void setHandlers(Handlers given) override { handlers = std::move(given); }
    bool isAvailable() const override { return available; }
    void setIcon(const IconLook& givenLook, const std::string& givenLabel) override {
        look = givenLook;
        label = givenLabel;
        iconsSet += 1;
    }
    void setMenu(const std::vector<MenuItem>& items) override {
        menu = items;
        menusSet += 1;
    }
    void setBeating(bool on) override {
        beating = on;
        beatingCalls.push_back(on);
    }
    double beatScale() const override {
        return beating ? BackupPulse::scaleAtPhase(m_clock.monotonicSeconds() / BackupPulse::period)
                       : 1.0;
    }
    Diagnostics diagnostics() const override {
        return {
            true, {10, 0, 26, 22}, {0, 0, 1280, 800}, iconsSet > 0, static_cast<int>(menu.size())};
    }

    /// The menu item titled `title`, or nothing.
    std::optional<MenuItem> item(const std::string& title) const {
        for (const auto& candidate : menu) {
            if (candidate.title == title) {
                return candidate;
            }
        }
        return std::nullopt;
    }
    /// The menu's titles in order, "---" for a separator.
    std::vector<std::string> titles() const {
        std::vector<std::string> all;
        for (const auto& candidate : menu) {
            all.push_back(candidate.kind == MenuItem::Kind::separator ? "---" : candidate.title);
        }
        return all;
    }

    Handlers handlers;
    bool available = true;
    IconLook look;
    std::string label;
    int iconsSet = 0;
    std::vector<MenuItem> menu;
    int menusSet = 0;
    bool beating = false;
    /// Every setBeating call, in order.
    std::vector<bool> beatingCalls;

  private:
    const Clock& m_clock;
};

} // namespace quellin::testing
