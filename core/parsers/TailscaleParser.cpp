#include "core/parsers/TailscaleParser.h"

#include "core/base/IPv4.h"
#include "core/base/IPv6.h"
#include "core/base/TextLines.h"
#include "core/parsers/StrictJson.h"

#include <algorithm>
#include <simdjson.h>

namespace quellin::TailscaleParser {

namespace {

namespace od = simdjson::ondemand;
using simdjson::error_code;
using simdjson::SUCCESS;

// Texts read from the document stay valid while its parser lives, so peers are gathered
// as views and only relays are copied out.
using Texts = std::vector<std::string_view>;

error_code typeOf(od::value& value, od::json_type& type) {
    return value.type().get(type);
}

// The text from `raw` (just after a string's opening quote) to its closing quote when it
// holds no escape, else nothing. The first pass over the document has made sure that every
// string is closed. Such a text is used where it lies: copying it unescaped into the
// reader's own buffer would touch memory the size of every key and value read.
std::optional<std::string_view> plainText(const char* raw) {
    const char* end = raw;
    while (*end != '"' && *end != '\\') {
        ++end;
    }
    if (*end == '\\') {
        return std::nullopt;
    }
    return std::string_view(raw, static_cast<std::size_t>(end - raw));
}

// Nesting levels of the values read: a top-level field's value is at level 1.
constexpr int topField = 1, selfField = 2, peerValue = 2, peerField = 3;

// A text value at nesting level `depth` into `into`; another type leaves it empty.
error_code readText(od::value& value, std::optional<std::string_view>& into, int depth) {
    into.reset();
    od::json_type type{};
    if (auto error = typeOf(value, type)) {
        return error;
    }
    if (type != od::json_type::string) {
        return StrictJson::skip(value, depth);
    }
    // The token starts at the opening quote; looking at it does not move past the value.
    if (const auto plain = plainText(value.raw_json_token().data() + 1)) {
        od::raw_json_string skipped;
        if (auto error = value.get_raw_json_string().get(skipped)) {
            return error;
        }
        into = plain;
        return SUCCESS;
    }
    std::string_view text;
    if (auto error = value.get_string().get(text)) {
        return error;
    }
    into = text;
    return SUCCESS;
}

// A flag; another type reads as false.
error_code readFlag(od::value& value, bool& into, int depth) {
    into = false;
    od::json_type type{};
    if (auto error = typeOf(value, type)) {
        return error;
    }
    return type == od::json_type::boolean ? value.get_bool().get(into)
                                          : StrictJson::skip(value, depth);
}

// A list of text into `into` (replacing what it held). A list holding anything else, or
// a value that is not a list, reads as empty.
error_code readTexts(od::value& value, Texts& into, int depth) {
    into.clear();
    od::json_type type{};
    if (auto error = typeOf(value, type)) {
        return error;
    }
    if (type != od::json_type::array) {
        return StrictJson::skip(value, depth);
    }
    od::array array;
    if (auto error = value.get_array().get(array)) {
        return error;
    }
    bool allText = true;
    for (auto element : array) {
        od::value item;
        if (auto error = std::move(element).get(item)) {
            return error;
        }
        std::optional<std::string_view> text;
        if (auto error = readText(item, text, depth + 1)) {
            return error;
        }
        if (text) {
            into.push_back(*text);
        } else {
            allText = false;
        }
    }
    if (!allText) {
        into.clear();
    }
    return SUCCESS;
}

std::vector<std::string> owned(const Texts& texts) {
    return {texts.begin(), texts.end()};
}

// Calls `visit(key, value)` for each field of the object, in order.
template <typename Visit> error_code forEachField(od::object& object, Visit&& visit) {
    for (auto result : object) {
        od::field field;
        if (auto error = std::move(result).get(field)) {
            return error;
        }
        std::string_view key;
        if (const auto plain = plainText(field.key().raw())) {
            key = *plain;
        } else if (auto error = field.unescaped_key().get(key)) {
            return error;
        }
        if (auto error = visit(key, field.value())) {
            return error;
        }
    }
    return SUCCESS;
}

// The same for a value at nesting level `depth` that should be an object; another type
// has no fields.
template <typename Visit> error_code forEachField(od::value& value, int depth, Visit&& visit) {
    od::json_type type{};
    if (auto error = typeOf(value, type)) {
        return error;
    }
    if (type != od::json_type::object) {
        return StrictJson::skip(value, depth);
    }
    od::object object;
    if (auto error = value.get_object().get(object)) {
        return error;
    }
    return forEachField(object, visit);
}

struct Peer {
    Texts tailscaleIPs, primaryRoutes, allowedIPs;
    std::optional<std::string_view> hostName, dnsName, keyExpiry;
    bool online = false;

    void clear() {
        tailscaleIPs.clear();
        primaryRoutes.clear();
        allowedIPs.clear();
        hostName.reset();
        dnsName.reset();
        keyExpiry.reset();
        online = false;
    }
};

error_code readPeer(od::value& value, Peer& peer) {
    return forEachField(value, peerValue,
                        [&](std::string_view key, od::value& field) -> error_code {
                            if (key == "TailscaleIPs") {
                                return readTexts(field, peer.tailscaleIPs, peerField);
                            }
                            if (key == "PrimaryRoutes") {
                                return readTexts(field, peer.primaryRoutes, peerField);
                            }
                            if (key == "AllowedIPs") {
                                return readTexts(field, peer.allowedIPs, peerField);
                            }
                            if (key == "HostName") {
                                return readText(field, peer.hostName, peerField);
                            }
                            if (key == "DNSName") {
                                return readText(field, peer.dnsName, peerField);
                            }
                            if (key == "KeyExpiry") {
                                return readText(field, peer.keyExpiry, peerField);
                            }
                            if (key == "Online") {
                                return readFlag(field, peer.online, peerField);
                            }
                            return StrictJson::skip(field, peerField);
                        });
}

// IPv4 prefixes only, and never a default route (an exit node is not a relay).
bool isSubnetRoute(std::string_view route) {
    return route.find('.') != std::string_view::npos && !route.ends_with("/0");
}

// One of the peer's own addresses as a host route ("/32" or "/128").
bool isOwnRoute(std::string_view route, const Texts& ownIPs) {
    return std::any_of(ownIPs.begin(), ownIPs.end(), [&](std::string_view ip) {
        if (route.size() <= ip.size() || !route.starts_with(ip)) {
            return false;
        }
        const auto suffix = route.substr(ip.size());
        return suffix == "/32" || suffix == "/128";
    });
}

// Phones report "localhost" as their host name, which names nothing; the DNS name does.
bool isLocalhost(std::string_view name) {
    constexpr std::string_view localhost = "localhost";
    return name.size() == localhost.size() &&
           std::equal(name.begin(), name.end(), localhost.begin(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
           });
}

std::string displayName(const Peer& peer) {
    if (peer.hostName && !peer.hostName->empty() && !isLocalhost(*peer.hostName)) {
        return std::string(*peer.hostName);
    }
    if (peer.dnsName) {
        if (const auto labels = split(*peer.dnsName, '.'); !labels.empty()) {
            return std::string(labels.front());
        }
    }
    return "?";
}

// Appends the peer as a relay when it carries subnet routes. `routes` is scratch space
// kept across peers so that ordinary peers cost no allocation.
void addRelay(const Peer& peer, Texts& routes, std::vector<TailscaleRelay>& relays) {
    routes.clear();
    for (const auto route : peer.primaryRoutes) {
        if (isSubnetRoute(route)) {
            routes.push_back(route);
        }
    }
    for (const auto route : peer.allowedIPs) {
        if (isSubnetRoute(route) && !isOwnRoute(route, peer.tailscaleIPs)) {
            routes.push_back(route);
        }
    }
    if (routes.empty()) {
        return;
    }
    std::sort(routes.begin(), routes.end());
    routes.erase(std::unique(routes.begin(), routes.end()), routes.end());

    TailscaleRelay relay;
    relay.name = displayName(peer);
    relay.online = peer.online;
    relay.routes = owned(routes);
    relay.keyExpiry = peer.keyExpiry ? keyExpiry(*peer.keyExpiry) : std::nullopt;
    for (const auto ip : peer.tailscaleIPs) {
        if (ip.find('.') != std::string_view::npos) {
            relay.address = std::string(ip);
            break;
        }
    }
    relays.push_back(std::move(relay));
}

error_code readPeers(od::value& value, std::vector<TailscaleRelay>& relays) {
    relays.clear();
    Peer peer;
    Texts routes;
    // Peer keys are node keys; only the values matter. A value that is no object has no
    // fields and so no routes.
    return forEachField(value, topField, [&](std::string_view, od::value& field) -> error_code {
        peer.clear();
        if (auto error = readPeer(field, peer)) {
            return error;
        }
        addRelay(peer, routes, relays);
        return SUCCESS;
    });
}

error_code readSelf(od::value& value, TailscaleStatus& status) {
    status.selfOnline = false;
    status.selfKeyExpiry.reset();
    status.selfAddrs.clear();
    Texts addrs;
    return forEachField(value, topField, [&](std::string_view key, od::value& field) -> error_code {
        if (key == "Online") {
            return readFlag(field, status.selfOnline, selfField);
        }
        if (key == "KeyExpiry") {
            std::optional<std::string_view> text;
            auto error = readText(field, text, selfField);
            status.selfKeyExpiry = text ? keyExpiry(*text) : std::nullopt;
            return error;
        }
        if (key == "Addrs") {
            auto error = readTexts(field, addrs, selfField);
            status.selfAddrs = owned(addrs);
            return error;
        }
        return StrictJson::skip(field, selfField);
    });
}

error_code readTop(od::object& top, TailscaleStatus& status) {
    return forEachField(top, [&](std::string_view key, od::value& field) -> error_code {
        if (key == "BackendState") {
            std::optional<std::string_view> text;
            auto error = readText(field, text, topField);
            status.backendState = text ? std::optional<std::string>(*text) : std::nullopt;
            return error;
        }
        if (key == "Self") {
            return readSelf(field, status);
        }
        if (key == "Health") {
            Texts health;
            auto error = readTexts(field, health, topField);
            status.health = owned(health);
            return error;
        }
        if (key == "Peer") {
            return readPeers(field, status.relays);
        }
        return StrictJson::skip(field, topField);
    });
}

std::string_view firstRoute(const TailscaleRelay& relay) {
    return relay.routes.empty() ? std::string_view{} : std::string_view(relay.routes.front());
}

// The reader loads whole blocks, so it may look at bytes past the end of the text.
static_assert(readPadding >= simdjson::SIMDJSON_PADDING);

std::optional<TailscaleStatus> readPadded(simdjson::padded_string_view json) {
    od::parser parser;
    od::document document;
    if (parser.iterate(json).get(document)) {
        return std::nullopt;
    }
    od::object top;
    if (document.get_object().get(top)) {
        return std::nullopt;
    }
    TailscaleStatus status;
    if (readTop(top, status)) {
        return std::nullopt;
    }
    // Anything after the object makes the text something other than one JSON value.
    if (!document.current_location().error()) {
        return std::nullopt;
    }
    std::stable_sort(status.relays.begin(), status.relays.end(),
                     [](const TailscaleRelay& a, const TailscaleRelay& b) {
                         if (a.name != b.name) {
                             return a.name < b.name;
                         }
                         return firstRoute(a) < firstRoute(b);
                     });
    return status;
}

} // namespace

std::optional<TailscaleStatus> read(std::string_view json) {
    // The caller's buffer may end right after the text: read a padded copy.
    return readPadded(simdjson::padded_string(json));
}

std::optional<TailscaleStatus> read(std::string_view json, std::size_t capacity) {
    if (capacity < json.size() || capacity - json.size() < readPadding) {
        return read(json);
    }
    return readPadded(simdjson::padded_string_view(json.data(), json.size(), capacity));
}

std::optional<TailscaleState> parse(const TailscaleStatus& status) {
    if (!status.backendState) {
        return std::nullopt;
    }
    return TailscaleState::running(*status.backendState, status.selfOnline, status.selfKeyExpiry,
                                   status.health);
}

std::vector<TailscaleRelay> relays(const TailscaleStatus& status) {
    return status.relays;
}

std::set<std::string> ownAddresses(const TailscaleStatus& status) {
    std::set<std::string> hosts;
    for (const std::string_view endpoint : status.selfAddrs) {
        if (endpoint.starts_with('[')) {
            const auto close = endpoint.find(']');
            if (close == std::string_view::npos) {
                continue;
            }
            const auto host = endpoint.substr(1, close - 1);
            if (IPv6::prefix64(host)) {
                hosts.emplace(host);
            }
            continue;
        }
        const auto colon = endpoint.rfind(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        const auto host = endpoint.substr(0, colon);
        if (IPv4::parse(host)) {
            hosts.emplace(host);
        }
    }
    return hosts;
}

std::vector<std::string> relayedSubnets(const TailscaleStatus& status) {
    std::vector<std::string> subnets;
    for (const auto& relay : status.relays) {
        if (relay.online) {
            subnets.insert(subnets.end(), relay.routes.begin(), relay.routes.end());
        }
    }
    std::sort(subnets.begin(), subnets.end());
    return subnets;
}

std::optional<Time> keyExpiry(std::string_view text) {
    std::string whole(text);
    if (const auto dot = text.find('.'); dot != std::string_view::npos) {
        auto rest = text.substr(dot + 1);
        const auto digitsEnd = rest.find_first_not_of("0123456789");
        const auto tail =
            digitsEnd == std::string_view::npos ? std::string_view("Z") : rest.substr(digitsEnd);
        whole = std::string(text.substr(0, dot)) + std::string(tail);
    }
    // Only "date T time zone": no second fraction, no space between date and time.
    if (whole.find('.') != std::string::npos || whole.size() < 11 ||
        (whole[10] != 'T' && whole[10] != 't')) {
        return std::nullopt;
    }
    const auto time = parseRfc3339(whole);
    if (!time) {
        return std::nullopt;
    }
    // Whole seconds, also where a time beyond the range saturated to one with a fraction: the
    // earliest or latest that RFC 3339 text reads back as itself.
    using std::chrono::seconds;
    constexpr auto last = std::chrono::duration_cast<seconds>(Time::duration::max()) - seconds(1);
    return Time{
        std::clamp(std::chrono::duration_cast<seconds>(time->time_since_epoch()), -last, last)};
}

} // namespace quellin::TailscaleParser
