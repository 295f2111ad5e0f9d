/*
 * Decides when to reconnect or reopen a stopped Tailscale, and words what is said about it. For
 * each check, `action` and `isUp` reduce the observed state to what is needed and whether the
 * connection works; `step` combines these with the remembered state and returns an action to carry
 * out or a notice to post, plus the state for the next check. `title` and `body` turn a notice
 * into text. Nothing here touches Tailscale itself, so carrying out the action and keeping the
 * state fall to the caller.
 */
#include "core/alerts/TailscaleRecovery.h"

#include "core/base/EnumText.h"
#include "core/base/Product.h"
#include "core/model/Text.h"

namespace quellin::TailscaleRecovery {

// Nothing is returned both when all is well and when no action would help, so the result alone
// does not mean Tailscale is up; `isUp` tells the two apart.
std::optional<Action> action(const TailscaleState& state) {
    if (const auto* running = state.asRunning()) {
        // Only a plain "Stopped" is something a connect can fix; "NeedsLogin" and the like
        // need the owner.
        if (running->backendState == "Stopped") {
            return Action::connect;
        }
        return std::nullopt;
    }
    if (state.isNotRunning()) {
        return Action::launch;
    }
    return std::nullopt;
}

// Both conditions count: a backend that says "Running" while this Mac is offline is not up, yet
// needs no action either, so `step` leaves an outage as it was.
bool isUp(const TailscaleState& state) {
    const auto* running = state.asRunning();
    return running && running->backendState == "Running" && running->selfOnline;
}

std::string summary(const TailscaleState& state) {
    if (const auto* running = state.asRunning()) {
        return running->backendState + (running->selfOnline ? " online" : " offline");
    }
    if (state.isNotRunning()) {
        return "not running";
    }
    if (state.isUnreadable()) {
        return "unreadable";
    }
    // What remains after the three tests above is taken as not installed.
    return "not installed";
}

namespace {

// A wait is over once at least `wait` seconds have passed since `since`.
bool waited(SteadyTime since, SteadyTime now, double wait) {
    return secondsBetween(since, now) >= wait;
}

} // namespace

// Returns an action or a notice, never both, and the state to pass in next time. `needed` and `up`
// should come from the same observation; when something is needed, `up` is not looked at.
StepResult step(const State& state, std::optional<Action> needed, bool up, SteadyTime now) {
    if (!needed) {
        if (!up) {
            // A state no action can fix (a login is needed, say) neither starts nor ends an
            // outage.
            return {std::nullopt, std::nullopt, state};
        }
        std::optional<Notice> notice;
        // An outage that ended before any action was taken passes without a notice. One that had
        // been given up on still gets the good news, because giving up keeps `lastAction`.
        if (state.lastAction) {
            notice = Notice::cameBack(state.attempts, *state.lastAction);
        }
        // Starting from a fresh state gives the next outage its own waiting time and its own
        // attempts.
        return {std::nullopt, notice, State{}};
    }

    State next = state;
    // Set only once per outage, so later checks measure from its beginning instead of restarting
    // the wait.
    if (!next.downSince) {
        next.downSince = now;
    }

    // Launches and connects draw on the same count, so switching from one to the other does not
    // earn extra tries.
    if (state.attempts >= maxAttempts) {
        std::optional<Notice> notice;
        // The last try gets `verdictSeconds` to take effect before it is called a failure, and
        // `saidGaveUp` keeps the notice from repeating on later checks.
        if (!state.saidGaveUp && state.lastAttempt && state.lastAction &&
            waited(*state.lastAttempt, now, verdictSeconds)) {
            next.saidGaveUp = true;
            notice = Notice::gaveUp(state.attempts, *state.lastAction);
        }
        return {std::nullopt, notice, next};
    }

    bool ready = false;
    // The first try waits from the start of the outage, so a brief interruption is left to mend
    // itself; later tries wait from the previous one.
    if (!state.lastAttempt) {
        ready = waited(*next.downSince, now, settleSeconds);
    } else {
        // Repeating the same action too soon only disturbs a Tailscale that is coming up; a
        // different need (opened but still disconnected) is worth acting on sooner.
        const bool same = state.lastAction == needed;
        // After a launch, a Tailscale that now reports "Stopped" needs a connect, which differs
        // from the last action and so waits `settleSeconds`; a second launch would wait
        // `retrySeconds`.
        ready = waited(*state.lastAttempt, now, same ? retrySeconds : settleSeconds);
    }
    if (!ready) {
        return {std::nullopt, std::nullopt, next};
    }
    // The try is counted as the action is handed out, so it is used up whether or not the action
    // then succeeds.
    next.attempts = state.attempts + 1;
    next.lastAttempt = now;
    next.lastAction = needed;
    return {needed, std::nullopt, next};
}

std::string menuTitle(Lang lang) {
    return pick(lang, "Tailscale が止まったら起こす", "Restart Tailscale When It Stops");
}

std::string headline(Lang lang) {
    const std::string name(Product::name);
    return pick(lang, "Tailscale が止まっていたら、" + name + " が起こし直します",
                "When Tailscale has stopped, " + name + " starts it again");
}

std::string explanation(Lang lang) {
    const std::string name(Product::name);
    // The limit of 3 tries and the one to two minutes are written out in both languages, not taken
    // from the constants, so a change to `maxAttempts` or the waits has to be repeated in both
    // texts.
    if (lang == Lang::ja) {
        return "オンにすると、" + name +
               " は点検のたびに Tailscale を見て、止まっていたら次のことをします。\n"
               "\n"
               "・Tailscale が切断されていたら、つなぎ直します（tailscale up "
               "と同じです）。Tailscale "
               "のアプリを終了して切れたときも、接続を受け持つ部分が動きつづけていれば同じです。こ"
               "のとき接続は戻りますが、アプリ（メニューバーのアイコン）は閉じたままです。\n"
               "・Tailscale "
               "がまったく動いていないときは、アプリを開き直します。それだけでは接続しないことがあ"
               "るので、そのときは続けてつなぎ直します。\n"
               "\n"
               "知っておくこと\n"
               "・" +
               name +
               " が自分から Mac を操作するのは、この機能だけです。オフにするまで続きます。\n"
               "・あなたが自分で Tailscale "
               "を終了・切断したときも、1〜2分ほどで起こし直します。止めておきたいときは、先にこの"
               "メニューをオフにします。\n"
               "・1回の停止につき3回まで試します。それでも戻らないときは、そのままにします。\n"
               "・ログインし直しが必要な状態や、鍵の期限切れは直せません。家に置いた中継役の "
               "Tailscale も、" +
               name +
               " からは直せません。\n"
               "・通知が許可されていれば、Tailscale "
               "が戻ったとき、または3回試しても戻らないときに知らせます。試した時刻はメニューに残し"
               "ます。";
    }
    return "When this is on, " + name +
           " looks at Tailscale on every check and, if it has stopped, does the following.\n"
           "\n"
           "• If Tailscale is disconnected, it connects it again (the same as tailscale up). That "
           "includes a Tailscale app that has quit while the part of it that carries the "
           "connection is still running: the connection comes back, and the app (its menu bar "
           "icon) stays closed.\n"
           "• If nothing of Tailscale is running, it opens the app again. That does not always "
           "connect it; if it does not, " +
           name + " goes on to connect it.\n\nWorth knowing\n• This is the only thing " + name +
           " does to your Mac by itself. It goes on until you switch it off.\n"
           "• It also brings Tailscale back, within a minute or two, when you quit or disconnected "
           "it yourself. To keep it stopped, switch this off first.\n"
           "• It tries up to 3 times per outage. If Tailscale still does not come back, it is left "
           "as it is.\n"
           "• It cannot fix a Tailscale that needs you to log in again, or an expired key. Nor can "
           "it reach the Tailscale on your relay at home.\n"
           "• If notifications are allowed, it tells you when Tailscale is back, or when three "
           "tries did not bring it back. The time of the last try stays in the menu.";
}

std::string title(const Notice& notice, Lang lang) {
    // Without a default case, a compiler that checks enum switches can point out a kind that was
    // added but not worded; the return below covers values outside the enumerators.
    switch (notice.kind) {
    case Notice::Kind::cameBack:
        return pick(lang, "Tailscale が戻りました", "Tailscale is back");
    case Notice::Kind::gaveUp:
        return pick(lang, "Tailscale が戻りません", "Tailscale has not come back");
    }
    return "";
}

namespace {

// How Tailscale was found, by the last action taken on it.
std::string opening(Action last, Lang lang) {
    switch (last) {
    case Action::connect:
        return pick(lang, "Tailscale が切断されていた", "Tailscale was disconnected");
    case Action::launch:
        return pick(lang, "Tailscale が動いていなかった", "Tailscale was not running");
    }
    return "";
}

// What was done, counting every action of the outage.
std::string deed(Action last, int attempts, Lang lang) {
    const std::string n = std::to_string(attempts);
    // The last action picks the verb while the number spans the whole outage: three attempts
    // ending in a connect read "told it to connect again 3 times".
    switch (last) {
    case Action::connect:
        if (lang == Lang::ja) {
            return n + "回つなぎ直しました";
        }
        return attempts == 1 ? "told it to connect again"
                             : "told it to connect again " + n + " times";
    case Action::launch:
        if (lang == Lang::ja) {
            return n + "回開き直しました";
        }
        return attempts == 1 ? "opened it again" : "opened it again " + n + " times";
    }
    return "";
}

} // namespace

std::string body(const Notice& notice, Lang lang) {
    const std::string name(Product::name);
    // Both pieces are clauses without closing punctuation, to be joined below. One connect that
    // worked gives "Tailscale was disconnected, and", the product name, then "told it to connect
    // again. It is connected now."
    const std::string start = opening(notice.last, lang);
    const std::string done = deed(notice.last, notice.attempts, lang);
    switch (notice.kind) {
    case Notice::Kind::cameBack:
        if (lang == Lang::ja) {
            return start + "ので、" + name + " が" + done + "。いまは接続中です。";
        }
        return start + ", and " + name + " " + done + ". It is connected now.";
    case Notice::Kind::gaveUp:
        if (lang == Lang::ja) {
            return start + "ので、" + name + " が" + done +
                   "が、戻っていません。これ以上は試しません。Tailscale "
                   "を確かめてください（ログインし直しが要ることもあります）。";
        }
        return start + ", and " + name + " " + done + ", but it is still down. " + name +
               " will not try again. Have a look at Tailscale; it may need you to log in.";
    }
    return "";
}

// Takes a calendar time for display, unlike the steady times `step` works with, so the caller has
// to note it separately.
std::string lastLine(Action action, Time at, Lang lang) {
    const std::string t = Text::dayAndTime(at);
    switch (action) {
    case Action::connect:
        return pick(lang, t + " に Tailscale をつなぎ直した", "Connected Tailscale again at " + t);
    case Action::launch:
        return pick(lang, t + " に Tailscale を開き直した", "Opened Tailscale again at " + t);
    }
    return "";
}

// The text form of an action, which `parseAction` is meant to read back; changing a word here
// would orphan values written earlier.
std::string_view rawValue(Action action) {
    switch (action) {
    case Action::launch:
        return "launch";
    case Action::connect:
        return "connect";
    }
    return "launch";
}

std::optional<Action> parseAction(std::string_view raw) {
    // The candidates are listed by hand, so a new action has to be added here as well as to
    // `rawValue`.
    return enumFromText(raw, std::array{Action::launch, Action::connect});
}

} // namespace quellin::TailscaleRecovery
