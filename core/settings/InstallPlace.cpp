/*
 * Sorts the running program by where its path lies and supplies the Japanese and English dialog
 * texts about moving it. Classification is plain text comparison on the path: nothing here touches
 * the disk, resolves links or ignores case, so callers get an answer only as good as the path they
 * pass. The dialog texts depend on their arguments and the product name alone, and choosing which
 * dialog fits a place is left to the caller.
 */
#include "core/settings/InstallPlace.h"

#include "core/base/EnumText.h"
#include "core/base/Product.h"

namespace quellin {

std::string_view rawValue(InstallPlace place) {
    switch (place) {
    case InstallPlace::applications:
        return "applications";
    case InstallPlace::translocated:
        return "translocated";
    case InstallPlace::elsewhere:
        return "elsewhere";
    }
    // Reached only by a value outside the enumerators, which then reads as the place that claims
    // least.
    return "elsewhere";
}

std::optional<InstallPlace> parseInstallPlace(std::string_view raw) {
    // The candidates are listed by hand, so a new enumerator must be added here as well as in
    // rawValue.
    return enumFromText(raw, std::array{InstallPlace::applications, InstallPlace::translocated,
                                        InstallPlace::elsewhere});
}

namespace InstallPlaces {

InstallPlace of(std::string_view bundlePath, std::string_view home) {
    // Tested first and anywhere in the path, so a translocated copy is never reported as
    // elsewhere.
    if (bundlePath.find("/AppTranslocation/") != std::string_view::npos) {
        return InstallPlace::translocated;
    }
    // "/Users/a//" becomes "/Users/a", so the joined prefix has single slashes; a lone "/" is kept
    // for the test below.
    while (home.size() > 1 && home.back() == '/') {
        home.remove_suffix(1);
    }
    const std::string userApplications =
        home == "/" ? "/Applications/" : std::string(home) + "/Applications/";
    // The closing slash in both prefixes keeps a sibling such as "/Applications2/X.app" from
    // matching.
    if (bundlePath.starts_with("/Applications/") || bundlePath.starts_with(userApplications)) {
        return InstallPlace::applications;
    }
    return InstallPlace::elsewhere;
}

InstallPlace ofExecutable(std::string_view executablePath) {
    const auto slash = executablePath.find_last_of('/');
    if (slash == std::string_view::npos) {
        return InstallPlace::elsewhere;
    }
    const auto folder = executablePath.substr(0, slash);
    // "/usr/bin/x" gives "/usr/bin" and matches; "/usr/sbin/x" does not, nor does the relative
    // "bin/x", which lacks the slash before "bin".
    return folder.ends_with("/bin") ? InstallPlace::applications : InstallPlace::elsewhere;
}

std::string folderName(std::string_view executablePath) {
    const auto slash = executablePath.find_last_of('/');
    if (slash == std::string_view::npos) {
        return ".";
    }
    auto folder = executablePath.substr(0, slash);
    while (!folder.empty() && folder.back() == '/') {
        folder.remove_suffix(1);
    }
    // Only slashes stood before the file name, as in "/app", so the folder is the root.
    if (folder.empty()) {
        return "/";
    }
    // "/opt/tools//app" yields "tools". Without a slash, as in "tools", npos + 1 wraps to 0 and
    // the whole text is kept.
    return std::string(folder.substr(folder.find_last_of('/') + 1));
}

} // namespace InstallPlaces

namespace MoveGuidance {

namespace {
const std::string name(Product::name);
}

std::string headline(Lang lang) {
    return lang == Lang::ja ? name + " を「アプリケーション」フォルダへ移してください"
                            : "Move " + name + " to the Applications folder";
}

std::string explanation(Lang lang) {
    if (lang == Lang::ja) {
        return "ダウンロードした場所から、そのまま開かれています。このままだと macOS "
               "は一時的な写しのほうを動かすため、"
               "「ログイン時に起動」をオンにできません。Mac が再起動したあと " +
               name +
               " が戻ってこず、点検も通知も止まったままになります。\n\n1. 「終了する」を押す\n2. "
               "Finder で " +
               name +
               " を「アプリケーション」フォルダへドラッグする\n3. "
               "「アプリケーション」フォルダから開き直す";
    }
    return "It was opened where it was downloaded. While that is so, macOS runs a temporary copy "
           "instead, and "
           "Launch at Login cannot be turned on: after the Mac restarts, " +
           name +
           " would not come back, and its checks and notifications would stay stopped.\n\n1. "
           "Choose Quit\n2. In "
           "Finder, drag " +
           name + " into the Applications folder\n3. Open it from the Applications folder";
}

std::string quitButton(Lang lang) {
    return pick(lang, "終了する", "Quit");
}

std::string continueButton(Lang lang) {
    return pick(lang, "このまま続ける", "Continue for Now");
}

std::string elsewhereHeadline(Lang lang) {
    return pick(lang, "「アプリケーション」フォルダの外から登録しますか？",
                "Turn it on from outside the Applications folder?");
}

std::string elsewhereExplanation(std::string_view folder, Lang lang) {
    // Copied because a string_view cannot be joined to a string with +.
    const std::string where(folder);
    if (lang == Lang::ja) {
        return name + " はいま「" + where +
               "」にあります。ここから「ログイン時に起動」をオンにすると、あとでアプリを動かしたり"
               "消したりしたときに、"
               "起動しなくなることがあります。先に「アプリケーション」フォルダへ移してから、オンに"
               "するのがおすすめです。";
    }
    return name + " is in \"" + where +
           "\" now. If Launch at Login is turned on from here and the app is later moved or "
           "deleted, it may stop "
           "starting. Moving it to the Applications folder first is the safer order.";
}

std::string notNowButton(Lang lang) {
    return pick(lang, "やめておく", "Not Now");
}

std::string turnOnAnywayButton(Lang lang) {
    return pick(lang, "このままオンにする", "Turn On Anyway");
}

} // namespace MoveGuidance

} // namespace quellin
