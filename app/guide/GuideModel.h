#pragma once

#include "app/guide/SharePicker.h"
#include "app/shell/Clipboard.h"
#include "app/shell/Clock.h"
#include "app/shell/Dialogs.h"
#include "app/shell/GuidePresenter.h"
#include "app/shell/LifetimeGuard.h"
#include "app/shell/Opener.h"
#include "core/base/Lang.h"
#include "core/model/UnlockGuide.h"

#include <QObject>
#include <optional>
#include <string>

namespace quellin {

/// What the guide window shows and what the owner answers there. One model lives as long
/// as the application; the view draws from it and calls its actions, the application feeds
/// it guides and receives the answers. Main thread only.
class GuideModel final : public QObject {
    Q_OBJECT

  public:
    /// How long a copy button shows that its text was copied.
    static constexpr double copiedSeconds = 1.6;

    GuideModel(Lang lang, Clock& clock, Clipboard& clipboard, Opener& opener, Dialogs& dialogs,
               SharePicker& sharePicker, QObject* parent = nullptr);

    Lang lang() const { return m_lang; }
    /// Absent until the first check has finished.
    const std::optional<UnlockGuide>& guide() const { return m_guide; }
    /// The owner accepted the warning of the restart check.
    bool accepted() const { return m_accepted; }
    /// The text this window put on the clipboard within the last 1.6 seconds.
    const std::optional<std::string>& copied() const { return m_copied; }

    /// Shows `guide`; announces a change only when it differs from the one shown.
    void setGuide(UnlockGuide guide);
    /// Announces a change only when the value differs.
    void setAccepted(bool accepted);
    /// Installs where the owner's answers go; `visibility` is the window's business.
    void setAnswers(GuideAnswers answers);

    /// Puts `text` on the clipboard and marks it copied for 1.6 seconds. The card counts as
    /// taken only where the caller says so.
    void copy(const std::string& text);
    /// Offers the share targets for `text`; a carried-out pick reports the card taken once,
    /// a dismissed list reports nothing.
    void share(const std::string& text);
    /// Asks where to save `text` and writes it there atomically as UTF-8. Reports the card
    /// taken only after a successful write; a failed write shows an alert instead.
    void save(const std::string& text);
    /// Opens a settings address; an address that does not parse does nothing.
    void openSettings(const std::string& url);

    void answerOtherWayIn(bool on);
    void answerRehearsed(bool worked);
    void answerAccepted(bool accepted);
    /// The card has left this window.
    void takeCard();

  signals:
    void guideChanged();
    void acceptedChanged();
    void copiedChanged();

  private:
    void setCopied(std::optional<std::string> copied);

    Lang m_lang;
    Clock& m_clock;
    Clipboard& m_clipboard;
    Opener& m_opener;
    Dialogs& m_dialogs;
    SharePicker& m_sharePicker;
    std::optional<UnlockGuide> m_guide;
    bool m_accepted = false;
    std::optional<std::string> m_copied;
    GuideAnswers m_answers;
    LifetimeGuard m_lifetime;
};

} // namespace quellin
