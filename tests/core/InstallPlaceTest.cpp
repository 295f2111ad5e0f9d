/*
 * Covers where the program sits on disk and what the user is told about it. A bundle path is
 * compared with the system and home Applications folders and sorted into one of three
 * `InstallPlace` values, while a bare executable is judged by its parent folder. The
 * `MoveGuidance` texts are compared word for word in English and Japanese, so a change of wording
 * has to be made here too.
 */
#include "core/settings/InstallPlace.h"

#include <gtest/gtest.h>

using namespace quellin;

TEST(InstallPlace, BundlePathsAgainstTheHomeFolder) {
    struct Case {
        const char* path;
        const char* home;
        InstallPlace expected;
    };
    // An `AppTranslocation` folder in the path outweighs the Applications prefix: it marks the
    // temporary copy that macOS runs. Otherwise whole folder names are compared with case, so
    // `/ApplicationsX` and `/applications` do not count. Trailing slashes on the home folder make
    // no difference, yet a home of `/` must not turn `//Applications/X.app` into a match.
    const std::vector<Case> cases{
        {"/Applications/X.app", "/Users/ann", InstallPlace::applications},
        {"/Users/ann/Applications/X.app", "/Users/ann", InstallPlace::applications},
        {"/Users/ann/Applications/X.app", "/Users/ann/", InstallPlace::applications},
        {"/Users/ann/Applications/X.app", "/Users/ann///", InstallPlace::applications},
        {"/Users/ann/Downloads/X.app", "/Users/ann", InstallPlace::elsewhere},
        {"/Applications/X.app/AppTranslocation/", "/Users/ann", InstallPlace::translocated},
        {"/private/var/folders/AppTranslocation/ABC/d/X.app", "/Users/ann",
         InstallPlace::translocated},
        {"/ApplicationsX/x.app", "/Users/ann", InstallPlace::elsewhere},
        {"/applications/X.app", "/Users/ann", InstallPlace::elsewhere},
        {"/Applications/X.app", "/", InstallPlace::applications},
        {"//Applications/X.app", "/", InstallPlace::elsewhere},
        {"/Users/bob/Applications/X.app", "/Users/ann", InstallPlace::elsewhere},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " with home " + c.home);
        EXPECT_EQ(InstallPlaces::of(c.path, c.home), c.expected);
    }
}

TEST(InstallPlace, ExecutablesInABinFolderCountAsInstalled) {
    EXPECT_EQ(InstallPlaces::ofExecutable("/usr/bin/doravik-check"), InstallPlace::applications);
    EXPECT_EQ(InstallPlaces::ofExecutable("/home/ann/.local/bin/doravik-check"),
              InstallPlace::applications);
    EXPECT_EQ(InstallPlaces::ofExecutable("/home/ann/src/build/release/app/doravik-check"),
              InstallPlace::elsewhere);
    // The parent folder has to be named `bin` in full; `cabin` merely ends in the same letters.
    // The bare file name below has no folder to judge, so it counts as elsewhere.
    EXPECT_EQ(InstallPlaces::ofExecutable("/home/ann/cabin/doravik-check"),
              InstallPlace::elsewhere);
    EXPECT_EQ(InstallPlaces::ofExecutable("doravik-check"), InstallPlace::elsewhere);
}

TEST(InstallPlace, FolderNameOfTheExecutable) {
    // A doubled slash before the file must not yield an empty name. A file in the root gives `/`
    // and a path without any slash gives `.`, so there is something to show in each of these
    // cases.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"/home/ann/Downloads/doravik-check", "Downloads"},
        {"/home/ann/My Tools//doravik-check", "My Tools"},
        {"/doravik-check", "/"},
        {"//doravik-check", "/"},
        {"doravik-check", "."},
    };
    for (const auto& [path, folder] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(InstallPlaces::folderName(path), folder);
    }
}

TEST(InstallPlace, RawValues) {
    EXPECT_EQ(rawValue(InstallPlace::translocated), "translocated");
    EXPECT_EQ(parseInstallPlace("elsewhere"), InstallPlace::elsewhere);
    // Parsing does not fold case: the folder's own spelling, with a capital, is not a raw value.
    EXPECT_EQ(parseInstallPlace("Applications"), std::nullopt);
}

TEST(MoveGuidance, TextsInBothLanguages) {
    EXPECT_EQ(MoveGuidance::headline(Lang::en), "Move Doravik Check to the Applications folder");
    EXPECT_EQ(MoveGuidance::headline(Lang::ja),
              "Doravik Check を「アプリケーション」フォルダへ移してください");
    // The compiler joins the neighbouring literals, so where they are split has no effect. Only
    // the `\n` escapes break lines in the shown text, and the spaces at the ends of the pieces are
    // part of it.
    EXPECT_EQ(MoveGuidance::explanation(Lang::en),
              "It was opened where it was downloaded. While that is so, macOS runs a temporary "
              "copy instead, and "
              "Launch at Login cannot be turned on: after the Mac restarts, Doravik Check would "
              "not come back, and "
              "its checks and notifications would stay stopped.\n\n1. Choose Quit\n2. In Finder, "
              "drag Doravik Check "
              "into the Applications folder\n3. Open it from the Applications folder");
    EXPECT_EQ(MoveGuidance::explanation(Lang::ja),
              "ダウンロードした場所から、そのまま開かれています。このままだと macOS "
              "は一時的な写しのほうを動かすため、「ログイン時に起動」"
              "をオンにできません。Mac が再起動したあと Doravik Check "
              "が戻ってこず、点検も通知も止まったままになります。\n\n1. "
              "「終了する」を押す\n2. Finder で Doravik Check "
              "を「アプリケーション」フォルダへドラッグする\n3. 「アプリケーション」"
              "フォルダから開き直す");
    // The folder name is inserted as given, in straight quotes for English and corner brackets for
    // Japanese. It is not translated, which is why the Japanese check passes a Japanese name.
    EXPECT_EQ(MoveGuidance::elsewhereExplanation("Downloads", Lang::en),
              "Doravik Check is in \"Downloads\" now. If Launch at Login is turned on from here "
              "and the app is later "
              "moved or deleted, it may stop starting. Moving it to the Applications folder first "
              "is the safer order.");
    EXPECT_EQ(MoveGuidance::elsewhereExplanation("ダウンロード", Lang::ja),
              "Doravik Check "
              "はいま「ダウンロード」にあります。ここから「ログイン時に起動」をオンにすると、あとで"
              "アプリを動かしたり消したりした"
              "ときに、起動しなくなることがあります。先に「アプリケーション」フォルダへ移してから、"
              "オンにするのがおすすめです。");
    // Each row joins both languages with `|`, so one expected string covers the pair. No label
    // contains that character, so text cannot slip from one side to the other unnoticed.
    const std::vector<std::tuple<std::string, std::string, std::string>> buttons{
        {MoveGuidance::quitButton(Lang::en), MoveGuidance::quitButton(Lang::ja), "Quit|終了する"},
        {MoveGuidance::continueButton(Lang::en), MoveGuidance::continueButton(Lang::ja),
         "Continue for Now|このまま続ける"},
        {MoveGuidance::elsewhereHeadline(Lang::en), MoveGuidance::elsewhereHeadline(Lang::ja),
         "Turn it on from outside the Applications "
         "folder?|「アプリケーション」フォルダの外から登録しますか？"},
        {MoveGuidance::notNowButton(Lang::en), MoveGuidance::notNowButton(Lang::ja),
         "Not Now|やめておく"},
        {MoveGuidance::turnOnAnywayButton(Lang::en), MoveGuidance::turnOnAnywayButton(Lang::ja),
         "Turn On Anyway|このままオンにする"},
    };
    for (const auto& [en, ja, expected] : buttons) {
        EXPECT_EQ(en + "|" + ja, expected);
    }
}
