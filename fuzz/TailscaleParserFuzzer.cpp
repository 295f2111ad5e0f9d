/*
 * Feeds arbitrary text to the Tailscale status reader and checks what it accepts from two sides.
 * The text must also satisfy a second JSON parser, once its numbers are swapped for ones that
 * parser can hold. The relays, subnets, addresses and state derived from the status must then
 * agree with the status itself. Rejected text ends the run early, because a rejection is not
 * judged here.
 */
#include "core/base/IPv4.h"
#include "core/base/IPv6.h"
#include "core/parsers/TailscaleParser.h"
#include "fuzz/FuzzCheck.h"

#include <algorithm>
#include <regex>
#include <simdjson.h>
#include <string>

using namespace quellin;

namespace {

void checkRelay(const TailscaleRelay& relay) {
    FUZZ_CHECK(!relay.name.empty());
    FUZZ_CHECK(!relay.routes.empty());
    // Finding no neighbours where the left is greater or equal means the routes rise strictly:
    // they are sorted and hold no duplicate.
    FUZZ_CHECK(std::adjacent_find(relay.routes.begin(), relay.routes.end(),
                                  std::greater_equal<>()) == relay.routes.end());
    for (const auto& route : relay.routes) {
        // IPv4 prefixes only, never a default route.
        FUZZ_CHECK(route.find('.') != std::string::npos && !route.ends_with("/0"));
    }
    FUZZ_CHECK(!relay.address || relay.address->find('.') != std::string::npos);
}

// `json` with every well-formed number outside strings written as 0. simdjson's validating
// parser refuses numbers it cannot hold (integers beyond 64 bits, exponents beyond a double),
// which JSON allows and the reader accepts; everything else it checks in full.
std::string withSmallNumbers(std::string_view json) {
    // A leading zero as in 007 does not match, so such a run is copied unchanged and still fails
    // the second parser.
    static const std::regex number("-?(0|[1-9][0-9]*)(\\.[0-9]+)?([eE][+-]?[0-9]+)?");
    std::string out;
    bool inString = false;
    for (std::size_t at = 0; at < json.size();) {
        const char c = json[at];
        if (inString) {
            out += c;
            // An escaped character is copied together with its backslash, so an escaped quote does
            // not end the string.
            if (c == '\\' && at + 1 < json.size()) {
                out += json[at + 1];
                at += 2;
                continue;
            }
            inString = c != '"';
            ++at;
            continue;
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            // The run takes in every character a number could hold, so 1-2 is judged as one
            // malformed piece and not as two good numbers.
            const auto end = json.find_first_not_of("+-.0123456789eE", at);
            const auto run = json.substr(at, end == std::string_view::npos ? end : end - at);
            out += std::regex_match(run.begin(), run.end(), number) ? std::string_view("0") : run;
            at += run.size();
            continue;
        }
        inString = c == '"';
        out += c;
        ++at;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto json = fuzz::text(data, size);
    const auto status = TailscaleParser::read(json);
    if (!status) {
        return 0;
    }
    // Whatever it accepts is one object, with nothing after it, and valid JSON to a reader
    // that checks all of it.
    const auto first = json.find_first_not_of(" \t\r\n");
    const auto last = json.find_last_not_of(" \t\r\n");
    FUZZ_CHECK(first != std::string_view::npos && json[first] == '{' && json[last] == '}');
    simdjson::dom::parser validating;
    simdjson::dom::element whole;
    FUZZ_CHECK(validating.parse(simdjson::padded_string(withSmallNumbers(json))).get(whole) ==
               simdjson::SUCCESS);

    const auto relays = TailscaleParser::relays(*status);
    FUZZ_CHECK(relays == status->relays);
    FUZZ_CHECK(std::is_sorted(
        relays.begin(), relays.end(), [](const TailscaleRelay& a, const TailscaleRelay& b) {
            // The relays are not yet checked here, so an empty route list is compared as empty
            // text and front() is never called on it.
            const auto firstA =
                a.routes.empty() ? std::string_view{} : std::string_view(a.routes.front());
            const auto firstB =
                b.routes.empty() ? std::string_view{} : std::string_view(b.routes.front());
            return a.name != b.name ? a.name < b.name : firstA < firstB;
        }));
    std::size_t onlineRoutes = 0;
    for (const auto& relay : relays) {
        checkRelay(relay);
        onlineRoutes += relay.online ? relay.routes.size() : 0;
    }

    const auto subnets = TailscaleParser::relayedSubnets(*status);
    FUZZ_CHECK(std::is_sorted(subnets.begin(), subnets.end()));
    // Only online relays count, and a route served by two of them counts twice: online relays with
    // 2 and 1 routes beside an offline one with 4 give 3 subnets.
    FUZZ_CHECK(subnets.size() == onlineRoutes);

    for (const auto& host : TailscaleParser::ownAddresses(*status)) {
        FUZZ_CHECK(IPv4::parse(host) || IPv6::prefix64(host));
    }

    const auto state = TailscaleParser::parse(*status);
    FUZZ_CHECK(state.has_value() == status->backendState.has_value());
    if (state) {
        const auto* running = state->asRunning();
        // The pointer is tested first, because the state is read through it.
        FUZZ_CHECK(running != nullptr && running->backendState == *status->backendState);
        FUZZ_CHECK(running->keyExpiry == status->selfKeyExpiry &&
                   running->health == status->health);
    }
    if (status->selfKeyExpiry) {
        FUZZ_CHECK(TailscaleParser::keyExpiry(rfc3339(*status->selfKeyExpiry)) ==
                   status->selfKeyExpiry);
    }
    return 0;
}
