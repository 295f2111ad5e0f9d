/*
 * Holds the state the guide window draws and turns its actions into calls on the clipboard,
 * opener, dialogs and share picker. State comes in through the setters, which store first and then
 * signal, so a listener reads the new value. Answers go out through the handlers given to
 * setAnswers, and an unset handler is skipped. Sharing and saving report the card taken only once
 * their step has succeeded.
 */
#include "app/guide/GuideModel.h"

#include "core/base/Files.h"
#include "core/guide/Guide.h"

#include <QUrl>
#include <cerrno>
#include <cstring>

namespace quellin {

namespace {

// A mail with the card as its body; mail bodies break lines with CR LF.
std::string mailUrl(const std::string& text) {
    // Percent-encoding keeps characters such as & and # inside the body instead of ending it:
    // "a\nb" gives "mailto:?body=a%0D%0Ab".
    QString body = QString::fromStdString(text);
    body.replace("\n", "\r\n");
    return "mailto:?body=" + QUrl::toPercentEncoding(body).toStdString();
}

std::string fileName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

Alert saveFailure(const std::string& path, int cause, Lang lang) {
    Alert alert;
    alert.message = pick(lang, "「" + fileName(path) + "」を保存できませんでした。",
                         "The file “" + fileName(path) + "” could not be saved.");
    // A cause of 0 leaves the detail empty, as strerror would describe it as no error.
    alert.informative = cause != 0 ? std::strerror(cause) : "";
    alert.style = Alert::Style::warning;
    alert.buttons = {"OK"};
    alert.cancelButton = 0;
    return alert;
}

} // namespace

GuideModel::GuideModel(Lang lang, Clock& clock, Clipboard& clipboard, Opener& opener,
                       Dialogs& dialogs, SharePicker& sharePicker, QObject* parent)
    : QObject(parent), m_lang(lang), m_clock(clock), m_clipboard(clipboard), m_opener(opener),
      m_dialogs(dialogs), m_sharePicker(sharePicker) {}

void GuideModel::setGuide(UnlockGuide guide) {
    // An absent guide equals no value, so the first guide is announced even when it is
    // default-built.
    if (m_guide == guide) {
        return;
    }
    m_guide = std::move(guide);
    emit guideChanged();
}

void GuideModel::setAccepted(bool accepted) {
    if (m_accepted == accepted) {
        return;
    }
    m_accepted = accepted;
    emit acceptedChanged();
}

void GuideModel::setAnswers(GuideAnswers answers) {
    m_answers = std::move(answers);
}

void GuideModel::copy(const std::string& text) {
    m_clipboard.setText(text);
    setCopied(text);
    // The clock may outlive the model; the reset then finds nothing to do.
    m_clock.after(copiedSeconds, m_lifetime.wrap([this, text] {
        // Copying another text meanwhile replaces the mark, so the older timer must leave it
        // alone: after A then B, A's timer finds B and does nothing.
        if (m_copied == text) {
            setCopied(std::nullopt);
        }
    }));
}

void GuideModel::share(const std::string& text) {
    const std::vector<std::string> targets{pick(m_lang, "メール…", "E-mail…"),
                                           pick(m_lang, "コピー", "Copy")};
    // The pick is an index into targets, so the order of the list and the branches below must
    // change together.
    const auto picked = m_sharePicker.choose(targets);
    if (!picked) {
        return;
    }
    if (*picked == 0) {
        // Without a mail program the card has not left.
        if (m_opener.openUrl(mailUrl(text))) {
            takeCard();
        }
        return;
    }
    if (*picked == 1) {
        copy(text);
        takeCard();
    }
}

void GuideModel::save(const std::string& text) {
    const auto path = m_dialogs.chooseTextFileToSave(
        Guide::cardFileName(m_guide.value_or(UnlockGuide{}), m_lang));
    if (!path) {
        return;
    }
    if (!replaceFileAtomically(*path, text)) {
        // Read errno before building the alert, since later library calls may overwrite it.
        const int cause = errno;
        m_dialogs.ask(saveFailure(*path, cause, m_lang));
        return;
    }
    takeCard();
}

void GuideModel::openSettings(const std::string& url) {
    // The parse is only a gate: text without a scheme, such as "panel/privacy", is dropped, and
    // what passes is opened as given.
    const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    if (!address.isValid() || address.scheme().isEmpty()) {
        return;
    }
    m_opener.openUrl(url);
}

void GuideModel::answerOtherWayIn(bool on) {
    if (m_answers.otherWayIn) {
        m_answers.otherWayIn(on);
    }
}

void GuideModel::answerRehearsed(bool worked) {
    if (m_answers.rehearsed) {
        m_answers.rehearsed(worked);
    }
}

// Leaves m_accepted alone; the shown value changes only through setAccepted.
void GuideModel::answerAccepted(bool accepted) {
    if (m_answers.accepted) {
        m_answers.accepted(accepted);
    }
}

void GuideModel::takeCard() {
    if (m_answers.cardTaken) {
        m_answers.cardTaken();
    }
}

void GuideModel::setCopied(std::optional<std::string> copied) {
    if (m_copied == copied) {
        return;
    }
    m_copied = std::move(copied);
    emit copiedChanged();
}

} // namespace quellin
