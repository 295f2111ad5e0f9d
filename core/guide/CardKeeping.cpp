/*
 * Chooses the suggested file name and the privacy line for the card, first by `guide.platform` and
 * then by language. Neither function looks at the card itself, so both also give a text for a
 * guide that has none.
 */
#include "core/guide/Guide.h"

namespace quellin::Guide {

std::string cardFileName(const UnlockGuide& guide, Lang lang) {
    switch (guide.platform) {
    case Platform::mac:
        return pick(lang, "Mac の鍵を開ける手順.txt", "Unlocking my Mac.txt");
    case Platform::linuxComputer:
        return pick(lang, "コンピュータの鍵を開ける手順.txt", "Unlocking my computer.txt");
    }
    // An enumeration can hold a value outside both cases; such a guide gets the Mac name here.
    return pick(lang, "Mac の鍵を開ける手順.txt", "Unlocking my Mac.txt");
}

std::string cardPrivacyNote(const UnlockGuide& guide, Lang lang) {
    switch (guide.platform) {
    case Platform::mac:
        break;
    case Platform::linuxComputer:
        return pick(lang,
                    "カードには、このコンピュータの家の中でのアドレスとユーザ名が入っています。コ"
                    "ピー・共有・保存をしない限り、このコンピュータの外には出ません。",
                    "The card contains this computer's address inside your home and your user "
                    "name. It never leaves this computer unless you copy, share or save it.");
    }
    // The Mac case breaks out of the switch to reach this text, so it is written only once.
    return pick(lang,
                "カードには、この Mac "
                "のユーザ名と家の中でのアドレスが入っています。コピー・共有・保存をしない限り、こ"
                "の Mac の外には出ません。",
                "The card contains this Mac's user name and its address inside your home. It never "
                "leaves this Mac unless you copy, share or save it.");
}

} // namespace quellin::Guide
