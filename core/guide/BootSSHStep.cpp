/*
 * Builds the guide step about the SSH server inside a Linux boot image, which takes the disk
 * passphrase over the network. bootSSHStep() sets the goal and reason, then hands the step to one
 * helper for the state it finds: no server, no rebuilder, no key, key unknown, port unknown or
 * ready. The helpers fill in the title, finding and instructions, taking commands from a Toolset
 * and detected paths and port from BootSSH. Only the ready state marks the step done.
 */
#include "core/guide/GuideSteps.h"
#include "core/guide/LinuxGuide.h"

namespace quellin::LinuxGuide {

namespace {

using Guide::instruction;

// What the SSH server needs around it, by the tool that builds the boot image.
struct Toolset {
    std::string package;          ///< the boot-image SSH server's package
    std::string install;          ///< the command that installs it
    std::string keysPath;         ///< where it takes the owner's public keys
    std::string rebuild;          ///< the command that rebuilds the boot image
    std::string rebuilder;        ///< the program that rebuilds it, as a missing one is named
    std::string rebuilderPackage; ///< the package that brings that program
    std::string installRebuilder; ///< the command that installs that package
};

// tinyssh shares dropbear's row, but only its rebuild command is used for tinyssh: the install
// commands and default key path are read just by notInstalled(), which is never given tinyssh, and
// noRebuilder(), which tinyssh does not reach.
Toolset toolset(BootSSHTool tool) {
    switch (tool) {
    case BootSSHTool::dropbear:
    case BootSSHTool::tinyssh:
        // Filled by position: the order must follow the fields of Toolset. All seven are strings,
        // so a swapped pair would still compile and show the wrong command.
        return {"dropbear-initramfs",
                "sudo apt install dropbear-initramfs",
                "/etc/dropbear/initramfs/authorized_keys",
                "sudo update-initramfs -u",
                "update-initramfs",
                "initramfs-tools",
                "sudo apt install initramfs-tools"};
    case BootSSHTool::dracutSshd:
        return {"dracut-sshd",
                "sudo dnf install dracut-sshd",
                "/root/.ssh/dracut_authorized_keys",
                "sudo dracut -f",
                "dracut",
                "dracut",
                "sudo dnf install dracut"};
    }
    // Reached only for a value outside the enumerators. The call ends there, because dropbear has
    // its own case above.
    return toolset(BootSSHTool::dropbear);
}

// Kept apart from Toolset::package so that a finding names tinyssh as itself although it shares
// dropbear's row.
std::string toolName(BootSSHTool tool) {
    switch (tool) {
    case BootSSHTool::dropbear:
        return "dropbear-initramfs";
    case BootSSHTool::tinyssh:
        return "tinyssh";
    case BootSSHTool::dracutSshd:
        return "dracut-sshd";
    }
    return "dropbear-initramfs";
}

// Closes the lists whose outcome the next check can see. keyUnknown() leaves it out: its key file
// may need root to read, so following the steps need not turn the step to done.
GuideInstruction comeBack(Lang lang) {
    return instruction(
        pick(lang, "この画面に戻ります。数秒で「済み」に変わります。",
             "Come back to this window. It turns to \"Done\" within a few seconds."));
}

// The path is a parameter because the callers differ: notInstalled() passes the package's default,
// while noKey() and keyUnknown() pass the path detected on this machine.
GuideInstruction putKey(const std::string& keysPath, Lang lang) {
    return GuideInstruction{
        pick(lang,
             "鍵を開けるのに使う機器の公開鍵を、" + keysPath +
                 " に1行に1つずつ置きます。いまログインに使っている鍵なら、次のコマンドで写せます"
                 "。",
             "Put the public key of the device you will unlock from in " + keysPath +
                 ", one key a line. To use the keys you already log in with, copy them:"),
        "sudo cp ~/.ssh/authorized_keys " + keysPath};
}

// Belongs after any change to keys or port, since the image carries the copies taken when it was
// built.
GuideInstruction rebuild(const Toolset& tools, Lang lang) {
    return GuideInstruction{
        pick(lang, "起動イメージを作り直して、SSH サーバーと鍵を入れます。",
             "Rebuild the boot image so that it carries the SSH server and the key."),
        tools.rebuild};
}

// There is no BootSSH to read in this state, so every path and command comes from the toolset.
void notInstalled(GuideStep& step, const Toolset& tools, Lang lang) {
    step.title =
        pick(lang, "起動イメージに SSH サーバーがない", "The boot image has no SSH server");
    step.found = pick(lang,
                      "起動イメージに SSH サーバーがないので、ネットワークからパスフレーズを入れる"
                      "手段がありません。",
                      "The boot image has no SSH server, so nothing can take the passphrase from "
                      "the network.");
    step.fix =
        pick(lang,
             tools.package + " を入れ（" + tools.install + "）、公開鍵を " + tools.keysPath +
                 " に置いて、" + tools.rebuild + " を実行します。",
             "Install " + tools.package + " (" + tools.install + "), put your public key in " +
                 tools.keysPath + " and run " + tools.rebuild + ".");
    // The order matters: the package comes first, the key goes in next, and the rebuild follows so
    // that the new image holds both.
    step.instructions = {
        GuideInstruction{
            pick(lang, tools.package + " を入れます。", "Install " + tools.package + "."),
            tools.install},
        putKey(tools.keysPath, lang),
        rebuild(tools, lang),
        comeBack(lang),
    };
}

// "dropbear-initramfs listens on port 2222 at the passphrase prompt", without the full stop.
std::string listens(const BootSSH& ssh, Lang lang) {
    const std::string tool = toolName(ssh.tool);
    // Without a known port the sentence leaves it out and does not assume a default. Callers add
    // their own ending, such as ", but ... is empty." or ". Whether ...", which is why no full
    // stop is given here.
    if (!ssh.port) {
        return pick(lang, tool + " がパスフレーズの画面で待ち受けます",
                    tool + " listens at the passphrase prompt");
    }
    const std::string port = std::to_string(*ssh.port);
    return pick(lang, tool + " がパスフレーズの画面でポート " + port + " を待ち受けます",
                tool + " listens on port " + port + " at the passphrase prompt");
}

// The program that is missing and the package that brings it can have different names: for
// dropbear the finding speaks of update-initramfs, while the command installs initramfs-tools.
void noRebuilder(GuideStep& step, const BootSSH& ssh, const Toolset& tools, Lang lang) {
    step.title = pick(lang, "起動イメージを作り直せない", "The boot image cannot be rebuilt");
    step.found = pick(lang,
                      toolName(ssh.tool) + " は入っていますが、" + tools.rebuilder +
                          " が見つかりません。SSH サーバーと鍵を入れた起動イメージを作れません。",
                      toolName(ssh.tool) + " is installed, but " + tools.rebuilder +
                          " was not found, so no boot image is built with the SSH server and "
                          "your key.");
    step.fix = pick(lang,
                    tools.rebuilder + " を入れて（" + tools.installRebuilder + "）、" +
                        tools.rebuild + " を実行します。",
                    "Install " + tools.rebuilderPackage + " (" + tools.installRebuilder +
                        "), then run " + tools.rebuild + ".");
    // Nothing is said about keys here. Once the rebuilder is present, the next check goes on to
    // them and shows their own state if they are lacking.
    step.instructions = {
        GuideInstruction{
            pick(lang, tools.rebuilder + " を入れます。", "Install " + tools.rebuilder + "."),
            tools.installRebuilder},
        rebuild(tools, lang),
        comeBack(lang),
    };
}

void noKey(GuideStep& step, const BootSSH& ssh, const Toolset& tools, Lang lang) {
    // The detected path, not the toolset's default, so that the text and the copy command name the
    // file that was checked.
    const std::string& path = ssh.keysPath;
    step.title = pick(lang, "起動イメージの SSH サーバーに自分の鍵がない",
                      "The boot image's SSH server has none of your keys");
    // Called only for empty or missing keys, so whatever is not empty is reported as missing.
    step.found =
        listens(ssh, lang) +
        (ssh.keys == BootSSHKeys::empty
             ? pick(lang, "が、" + path + " が空です。", ", but " + path + " is empty.")
             : pick(lang, "が、" + path + " がありません。", ", but " + path + " is missing."));
    step.fix = pick(lang, "公開鍵を " + path + " に置いて、" + tools.rebuild + " を実行します。",
                    "Put your public key in " + path + ", then run " + tools.rebuild + ".");
    step.instructions = {putKey(path, lang), rebuild(tools, lang), comeBack(lang)};
    step.notes = {pick(lang, "起動イメージではパスワードでは入れません。入れるのは鍵だけです。",
                       "The boot image takes no passwords: only a key gets in.")};
}

// Unknown covers two cases: no path to look at, or a path that could not be read without root. The
// finding words them differently, and neither claims that the key is absent.
void keyUnknown(GuideStep& step, const BootSSH& ssh, const Toolset& tools, Lang lang) {
    const std::string& path = ssh.keysPath;
    step.title =
        pick(lang, "起動イメージの鍵を確かめられなかった", "Could not check the boot image's keys");
    step.found =
        listens(ssh, lang) +
        (path.empty()
             ? pick(lang, "。自分の鍵が入っているかは分かりません。",
                    ". Whether it holds your key is not known.")
             : pick(lang, "。" + path + " に鍵があるかは、root でないと読み取れません。",
                    ". Whether " + path + " holds your key could not be read: it needs root."));
    step.fix = pick(lang, "鍵が入っているかを確かめ、なければ入れて起動イメージを作り直します。",
                    "Check that your key is there; if it is not, put it there and rebuild the "
                    "boot image.");
    // The look and copy commands both need a path. With an empty one `sudo ls -l` would list the
    // current directory, so only the rebuild is offered.
    if (path.empty()) {
        step.instructions = {rebuild(tools, lang)};
        return;
    }
    step.instructions = {
        GuideInstruction{pick(lang,
                              "鍵が入っているかを確かめます（大きさが 0 でなければ入っています）。",
                              "Check that the key file is there and not empty (a size above 0)."),
                         "sudo ls -l " + path},
        putKey(path, lang),
        rebuild(tools, lang),
    };
}

// Reached once the keys have passed, so the port is all that is lacking. An absent port does not
// tell whether the file was unreadable or its option malformed, so the finding names both causes.
void portUnknown(GuideStep& step, const BootSSH& ssh, const Toolset& tools, Lang lang) {
    const std::string& config = ssh.configPath;
    step.title = pick(lang, "起動イメージの SSH のポートを読めなかった",
                      "Could not read the boot image's SSH port");
    step.found =
        listens(ssh, lang) +
        pick(lang,
             "が、" + config +
                 " を読み取れなかったか、DROPBEAR_OPTIONS が dropbear の受け付けない形なので、ポー"
                 "トが分かりません。手順カードにはポートが要ります。",
             ", but " + config +
                 " could not be read, or its DROPBEAR_OPTIONS is not a form dropbear accepts, so "
                 "the port is not known. The card needs it.");
    step.fix = pick(lang,
                    config + " を誰でも読めるようにし（dropbear-initramfs が入れたときと同じ "
                             "644）、DROPBEAR_OPTIONS のポートを \"-p 2222\" の形で書きます。",
                    "Make " + config +
                        " readable again (644, as dropbear-initramfs installs it) and write the "
                        "port in DROPBEAR_OPTIONS as \"-p 2222\".");
    // One command for each cause: chmod makes the file readable, grep shows the option line. grep
    // changes nothing; a wrong port is edited by hand, and the rebuild then carries it into the
    // image.
    step.instructions = {
        GuideInstruction{pick(lang, "読めるようにします。", "Make it readable."),
                         "sudo chmod 644 " + config},
        GuideInstruction{pick(lang, "ポートの設定を確かめます。", "Look at the port setting."),
                         "grep DROPBEAR_OPTIONS " + config},
        rebuild(tools, lang),
    };
}

// The chain in bootSSHStep() lets only a known port through to here. With dropbear and port 2222
// the finding reads "dropbear-initramfs listens on port 2222 at the passphrase prompt, and ...
// holds a key." No instructions are set, as nothing is left to do.
void ready(GuideStep& step, const BootSSH& ssh, const Toolset& tools, Lang lang) {
    step.done = true;
    step.title = pick(lang, "起動イメージに SSH サーバーと鍵がある",
                      "The boot image has an SSH server with your key");
    step.found = listens(ssh, lang) + pick(lang, "。" + ssh.keysPath + " に鍵があります。",
                                           ", and " + ssh.keysPath + " holds a key.");
    // Shown even when done, because a later change to the key or port has no effect at the prompt
    // until the image is rebuilt.
    step.notes = {pick(lang,
                       "鍵やポートは、起動イメージを作るときに取り込まれます。変えたら " +
                           tools.rebuild + " をもう一度実行します。",
                       "The boot image takes the key and the port when it is built: after changing "
                       "either, run " +
                           tools.rebuild + " again.")};
}

} // namespace

GuideStep bootSSHStep(const LinuxFacts& linuxFacts, Lang lang) {
    GuideStep step;
    step.kind = GuideStep::Kind::remoteLogin;
    step.goal = pick(lang, "起動イメージに SSH サーバーと自分の鍵を入れる",
                     "Put an SSH server with your key in the boot image");
    step.why = pick(lang,
                    "パスフレーズの画面では、ふだん使っているものは何も動いていません。ネットワー"
                    "クからパスフレーズを受け取れるのは、起動イメージの中の SSH サーバーだけです。",
                    "At the passphrase prompt nothing you normally use is running. Only an SSH "
                    "server inside the boot image can take the passphrase from the network.");

    // With no server installed the builder decides which one to suggest: dracut gets dracut-sshd,
    // any other value gets dropbear-initramfs. Returning here also guards the dereference of
    // bootSSH below.
    if (!linuxFacts.bootSSH) {
        notInstalled(step,
                     toolset(linuxFacts.bootImageBuilder == BootImageBuilder::dracut
                                 ? BootSSHTool::dracutSshd
                                 : BootSSHTool::dropbear),
                     lang);
        return step;
    }
    const BootSSH& ssh = *linuxFacts.bootSSH;
    const Toolset tools = toolset(ssh.tool);
    // tinyssh is also built by other tools than initramfs-tools, so only the two whose
    // builder is certain are held to it.
    const bool rebuilderMissing =
        (ssh.tool == BootSSHTool::dropbear &&
         linuxFacts.bootImageBuilder != BootImageBuilder::initramfsTools) ||
        (ssh.tool == BootSSHTool::dracutSshd &&
         linuxFacts.bootImageBuilder != BootImageBuilder::dracut);
    // The first match wins, so the order sets what the owner is told first. The rebuilder leads
    // because the other remedies end in running it: with dropbear, no initramfs-tools and an empty
    // key file, the step reports the rebuilder and not the key. The port comes last, so a known
    // port alone never hides a key problem.
    if (rebuilderMissing) {
        noRebuilder(step, ssh, tools, lang);
    } else if (ssh.keys == BootSSHKeys::missing || ssh.keys == BootSSHKeys::empty) {
        noKey(step, ssh, tools, lang);
    } else if (ssh.keys == BootSSHKeys::unknown) {
        keyUnknown(step, ssh, tools, lang);
    } else if (!ssh.port) {
        portUnknown(step, ssh, tools, lang);
    } else {
        ready(step, ssh, tools, lang);
    }
    return step;
}

} // namespace quellin::LinuxGuide
