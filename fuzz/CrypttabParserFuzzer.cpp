#include "core/parsers/CrypttabParser.h"
#include "core/parsers/LsblkParser.h"
#include "fuzz/FuzzCheck.h"

using namespace quellin;

// What tells whether / is encrypted and how it unlocks: crypttab and lsblk's JSON.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = fuzz::text(data, size);
    for (const auto& entry : CrypttabParser::read(text)) {
        FUZZ_CHECK(!entry.name.empty() && !entry.device.empty());
        static_cast<void>(CrypttabParser::unlockOf(entry));
    }
    if (const auto volume = LsblkParser::rootVolume(text)) {
        FUZZ_CHECK(!volume->cryptName || volume->cryptName->size() <= text.size());
    }
    return 0;
}
