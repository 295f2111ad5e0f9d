/*
 * Returns short button titles in the language asked for, so that dialogs offering the same action
 * word it alike; each call returns a string of its own.
 */
#pragma once

#include "core/base/Lang.h"

#include <string>

/// Button titles several dialogs share.
namespace quellin::CommonButtons {

inline std::string openSettings(Lang lang) {
    return pick(lang, "設定を開く", "Open Settings");
}
inline std::string close(Lang lang) {
    return pick(lang, "閉じる", "Close");
}
inline std::string cancel(Lang lang) {
    return pick(lang, "キャンセル", "Cancel");
}
inline std::string copyCommand(Lang lang) {
    return pick(lang, "コマンドをコピー", "Copy Command");
}

} // namespace quellin::CommonButtons
