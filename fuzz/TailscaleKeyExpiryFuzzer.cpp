#include "core/parsers/TailscaleParser.h"
#include "fuzz/FuzzCheck.h"

#include <chrono>

using namespace quellin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = fuzz::text(data, size);
    const auto expiry = TailscaleParser::keyExpiry(text);
    if (!expiry) {
        return 0;
    }
    // Whole seconds only, and the time prints back to text that reads as the same time.
    FUZZ_CHECK(expiry->time_since_epoch() % std::chrono::seconds(1) == Time::duration::zero());
    const auto printed = rfc3339(*expiry);
    FUZZ_CHECK(TailscaleParser::keyExpiry(printed) == expiry);
    FUZZ_CHECK(parseRfc3339(printed) == expiry);
    // Without a fraction the text is plain RFC 3339; beyond the range both saturate, the key
    // expiry to the last whole second that prints back as itself.
    if (text.find('.') == std::string_view::npos) {
        const auto plain = parseRfc3339(text);
        FUZZ_CHECK(plain.has_value());
        if (*plain == Time::max() || *plain == Time::min()) {
            const auto last = std::chrono::seconds(9'223'372'035);
            FUZZ_CHECK(expiry->time_since_epoch() == (*plain == Time::max() ? last : -last));
        } else {
            FUZZ_CHECK(*plain == expiry);
        }
    }
    return 0;
}
