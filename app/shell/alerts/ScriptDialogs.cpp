/*
 * Builds the alerts for a restart script that was not written or not run. failed() returns a plain
 * alert, since there is nothing to choose. The other two return a choice of bool and end their
 * text with the command, which is the same one the copy button stands for. Copying it is left to
 * the caller.
 */
#include "app/shell/alerts/ScriptDialogs.h"

#include "app/shell/alerts/CommonButtons.h"

namespace quellin::ScriptDialogs {

Alert failed(const std::string& reason, Lang lang) {
    Alert alert;
    alert.message =
        pick(lang, "スクリプトを書き出せませんでした", "The script could not be written");
    // The reason is the whole explanation, with no lead-in, so it has to read as a text for the
    // owner.
    alert.informative = reason;
    alert.style = Alert::Style::warning;
    alert.buttons = {"OK"};
    // Index 0 is the OK button, so dismissing the alert counts as pressing it.
    alert.cancelButton = 0;
    return alert;
}

ChoiceAlert<bool> noTerminal(const std::string& path, const std::string& command, Lang lang) {
    ChoiceAlert<bool> dialog;
    dialog.alert.message = pick(lang, "ターミナルが見つかりません", "No terminal was found");
    // The command comes last, after a blank line, which sets it apart from the path in the
    // sentence before.
    dialog.alert.informative = pick(
        lang,
        "スクリプトを " + path +
            " に書き出しました。ターミナルを開いて、次のコマンドで実行してください。\n\n" + command,
        "The script was written to " + path + ". Open a terminal and run it with:\n\n" + command);
    dialog.addCancel(CommonButtons::close(lang), false);
    dialog.add(CommonButtons::copyCommand(lang), true);
    return dialog;
}

ChoiceAlert<bool> noInterpreter(const std::string& interpreter, const std::string& path,
                                const std::string& command, Lang lang) {
    ChoiceAlert<bool> dialog;
    dialog.alert.message = pick(lang, interpreter + " がインストールされていません",
                                interpreter + " is not installed");
    // The interpreter's name also serves as the package name in the example, so "zsh" gives "sudo
    // apt install zsh". A name that differs from its package would make that example wrong.
    dialog.alert.informative =
        pick(lang,
             "スクリプトを " + path + " に書き出しましたが、実行には " + interpreter +
                 " が要るので、何も実行していません。" + interpreter +
                 " をパッケージマネージャでインストールしてから（たとえば sudo apt install " +
                 interpreter + "）、ターミナルで次のコマンドを実行してください。\n\n" + command,
             "The script was written to " + path + ", but it needs " + interpreter +
                 ", which this computer does not have, so nothing was run. Install " + interpreter +
                 " with your package manager (for example: sudo apt install " + interpreter +
                 "), then run it in a terminal with:\n\n" + command);
    dialog.alert.style = Alert::Style::warning;
    dialog.add(CommonButtons::close(lang), false);
    dialog.add(CommonButtons::copyCommand(lang), true);
    return dialog;
}

} // namespace quellin::ScriptDialogs
