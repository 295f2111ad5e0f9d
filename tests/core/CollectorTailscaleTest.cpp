// Tailscale's state, the home relay and its ping path, as one collection finds them.

#include "core/collect/Collector.h"
#include "tests/core/CollectorFixture.h"

#include <gtest/gtest.h>

using namespace quellin;
using namespace quellin::testing;

namespace {

constexpr const char* homeMac = R"({
  "userName": "ann",
  "networkPath": { "satisfied": true, "interfaces": [ { "name": "en0", "type": "wifi" } ] },
  "interfaces": [
    { "name": "en0", "address": "192.168.1.20", "netmask": "255.255.255.0" },
    { "name": "en0", "address": "2001:db8:1:2::20" }
  ]
})";

// The tests rely on the word in parentheses, which gives the connection's state, and on the
// extension's identifier, which marks the line as Tailscale's.
constexpr const char* connectedVPN =
    "Available network connection services in the current set (*=enabled):\n"
    "* (Connected)      7C1D2F3A-8E4B-4D6C-9A1F-2B3C4D5E6F70 VPN (io.tailscale.ipn.macsys) "
    "\"Tailscale\" "
    "[VPN/io.tailscale.ipn.macsys]\n";

constexpr const char* tailscaleRuns =
    "COMM\n/sbin/launchd\n/Applications/Tailscale.app/Contents/MacOS/Tailscale\n";

// A peer that routes `routes` (a JSON list), named `name`, with the Tailscale address `address`.
std::string peer(const std::string& name, bool online, const std::string& routes,
                 const std::string& address = "100.88.0.1") {
    // The name and routes go into the JSON unescaped, so callers must pass text that is valid
    // there. The key expiry differs from the one in status(), so a test can tell whether it got
    // the relay's or this Mac's.
    return "\"nodekey:" + name + "\": {\"HostName\": \"" + name + "\", \"DNSName\": \"" + name +
           ".tail0.ts.net.\", \"TailscaleIPs\": [\"" + address +
           "\", \"fd7a:115c:a1e0::1\"], \"PrimaryRoutes\": " + routes +
           ", \"Online\": " + (online ? "true" : "false") +
           ", \"KeyExpiry\": \"2027-06-10T03:02:47.123Z\"}";
}

// A complete status around `peers`, which holds entries from peer() joined by commas; an empty
// string gives a status with no peers. The first of the Mac's own addresses lies outside its
// interfaces' networks, so only the status can reveal it as local.
std::string status(const std::string& peers) {
    return R"({"BackendState": "Running", "Self": {"Online": true, "KeyExpiry": "2027-06-10T02:51:09Z",
               "Addrs": ["203.0.113.47:41641", "[2001:db8:1:2::20]:41641"]},
               "Health": ["Some peers are advertising routes but --accept-routes is false"],
               "Peer": {)" +
           peers + "}}";
}

/// The Tailscale app at `path` of `mac`: it answers only with TAILSCALE_BE_CLI=1, prints
/// `statusJSON` for "status --json", and for its n-th ping the n-th of `pings` on standard
/// error (the last one repeats).
void tailscaleTool(const SimulatedMac& mac, const std::string& statusJSON,
                   const std::vector<std::string>& pings,
                   const std::string& path = tailscaleAppPath) {
    const auto folder = mac.root() / "captures" / "tailscale";
    mac.file("/captures/tailscale/status.json", statusJSON);
    std::string pingBody;
    // Every reply but the last is guarded by a marker file: the first run to find the marker
    // absent creates it, prints that reply and exits. With three replies, run 1 prints the first,
    // run 2 passes that marker and prints the second, and run 3 and later reach the unguarded last
    // one. The markers live in the Mac's folder, so the count carries on across collections.
    for (std::size_t i = 0; i < pings.size(); ++i) {
        const auto name = "ping" + std::to_string(i + 1);
        mac.file("/captures/tailscale/" + name, pings[i]);
        const auto output = (folder / name).string();
        const auto marker = (folder / (name + ".done")).string();
        pingBody += i + 1 < pings.size() ? "[ -e '" + marker + "' ] || { : > '" + marker +
                                               "'; cat '" + output + "' >&2; exit 0; }\n"
                                         : "cat '" + output + "' >&2\n";
    }
    // The ping pattern accepts whatever address follows the fixed arguments, so a test that cares
    // about the address must look at the recorded run. Any other command ends with status 64.
    mac.tool(path, "[ \"$TAILSCALE_BE_CLI\" = 1 ] || exit 1\n"
                   "case \"$*\" in\n"
                   "'status --json') cat '" +
                       (folder / "status.json").string() +
                       "' ;;\n"
                       "'ping --c 4 --timeout 2s '*)\n" +
                       pingBody + ";;\n*) exit 64 ;;\nesac");
}

/// A Mac at home (en0 192.168.1.20/24) whose Tailscale extension is connected.
void connectedHomeMac(const SimulatedMac& mac) {
    mac.platform(homeMac);
    answeringTool(mac, "/usr/sbin/scutil", "--nc list", connectedVPN);
    answeringTool(mac, "/bin/ps", "-axo comm", tailscaleRuns);
}

/// Collections of one simulated Mac, each through a fresh recording of its tool runs.
class CollectorTailscaleTest : public ::testing::Test {
  protected:
    CollectorTailscaleTest() { connectedHomeMac(mac); }

    Facts collect() {
        // A new recording makes the counts those of this collection alone. It also drops the
        // failure rule, which is why the fixture keeps that rule and sets it again here.
        system.emplace(mac);
        system->givesNothing = givesNothing;
        return Collector(*system, *caches, clock.clock()).collect();
    }

    /// The pings the last collection asked for (every other run of the command is its status).
    std::size_t pings() const { return system->count(tailscaleAppPath) - 1; }

    SimulatedMac mac;
    std::optional<RecordingSystem> system;
    // Picks the tool runs that end without a result; unset, as by default, it picks none.
    std::function<bool(const ToolRun&)> givesNothing;
    // Shared by successive collections, and held by pointer so that a test can replace them with
    // empty ones.
    std::unique_ptr<CollectorCaches> caches = std::make_unique<CollectorCaches>();
    MovedClock clock;
};

// A reply through a DERP server says nothing about where the relay is, so the path stays
// unconfirmed.
const std::string derpOnly = "pong from relay (100.88.0.1) via DERP(fra) in 23ms\n";
const std::string fromHome = "pong from relay (100.88.0.1) via DERP(fra) in 23ms\n"
                             "pong from relay (100.88.0.1) via 192.168.1.31:41641 in 3ms\n";
// A direct reply from outside this Mac's networks: the path is elsewhere.
const std::string fromAway = "pong from relay (100.88.0.1) via 198.51.100.7:41641 in 31ms\n";

// The VPN list is consulted first and can settle the state alone. When the connection is up, or no
// Tailscale line is listed, the command's own status decides. The process list tells a stopped app
// from one that is not running, and unreadable output from a daemon that is absent.
TEST_F(CollectorTailscaleTest, StateProcedureStepByStep) {
    struct Case {
        const char* name;
        std::optional<std::string> vpnList;   // nothing: scutil missing
        std::optional<std::string> processes; // nothing: ps missing
        // With nothing here the command is installed, but its run gives no result.
        std::optional<std::string> statusJSON;
        TailscaleState state;
        // Whether the state needs the status command at all; when the VPN list already answers, it
        // must not be run.
        bool statusRun;
    };
    const std::string tailscaleLine =
        "* (WORD)  7C1D VPN (io.tailscale.ipn.macsys) \"Tailscale\"\n";
    // Puts a connection word in place of the four letters WORD, giving for example "* (Connecting)
    // 7C1D VPN ...".
    const auto vpn = [&](const std::string& word) {
        auto line = tailscaleLine;
        return line.replace(line.find("WORD"), 4, word);
    };
    const std::string noTailscale = "COMM\n/sbin/launchd\n";
    // The expiry is the Mac's own, 2027-06-10T02:51:09Z, and the health message is the one
    // status() contains.
    const auto running =
        TailscaleState::running("Running", true, timeFromUnixSeconds(1812595869),
                                {"Some peers are advertising routes but --accept-routes is false"});
    // An empty VPN list differs from a missing one: with "" scutil ran and named no Tailscale
    // line, so the status is asked, whereas a missing list makes the state unreadable at once. A
    // missing process list never proves that nothing runs, so those rows give Stopped or
    // unreadable instead of not running.
    const std::vector<Case> cases{
        {"VPN list missing", std::nullopt, tailscaleRuns, status(""), TailscaleState::unreadable(),
         false},
        {"connecting", vpn("Connecting"), tailscaleRuns, status(""),
         TailscaleState::running("Starting", false), false},
        {"disconnected, app runs", vpn("Disconnected"), tailscaleRuns, status(""),
         TailscaleState::running("Stopped", false), false},
        {"disconnected, process list missing", vpn("Disconnected"), std::nullopt, status(""),
         TailscaleState::running("Stopped", false), false},
        {"disconnected, nothing runs", vpn("Disconnected"), noTailscale, status(""),
         TailscaleState::notRunning(), false},
        {"unknown word", vpn("Invalid"), tailscaleRuns, status(""), TailscaleState::unreadable(),
         false},
        {"connected", vpn("Connected"), tailscaleRuns, status(""), running, true},
        {"no extension line",
         "Available network connection services in the current set (*=enabled):\n", noTailscale,
         status(""), running, true},
        {"status not JSON, daemon runs", "", "COMM\n/usr/local/bin/tailscaled\n", "not json",
         TailscaleState::unreadable(), true},
        {"status not JSON, nothing runs", "", noTailscale, "not json", TailscaleState::notRunning(),
         true},
        {"status without a state", "", noTailscale, R"({"Self": {"Online": true}})",
         TailscaleState::notRunning(), true},
        {"status missing, process list missing", "", std::nullopt, std::nullopt,
         TailscaleState::unreadable(), true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // A new Mac for each row, because a tool installed for one row would no longer be missing
        // in the next.
        SimulatedMac fresh;
        fresh.platform(homeMac);
        if (row.vpnList) {
            answeringTool(fresh, "/usr/sbin/scutil", "--nc list", *row.vpnList);
        }
        if (row.processes) {
            answeringTool(fresh, "/bin/ps", "-axo comm", *row.processes);
        }
        if (row.statusJSON) {
            fresh.file("/captures/status.json", *row.statusJSON);
            fresh.tool(
                tailscaleAppPath,
                "[ \"$TAILSCALE_BE_CLI\" = 1 ] || exit 1\n[ \"$*\" = 'status --json' ] && cat '" +
                    (fresh.root() / "captures/status.json").string() + "'");
        } else {
            // The file must exist and be executable, or Tailscale would count as not installed;
            // the rule below then takes the run's result away.
            fresh.tool(tailscaleAppPath, "exit 0");
        }
        RecordingSystem recording(fresh);
        recording.givesNothing = [&](const ToolRun& run) {
            return run.path == tailscaleAppPath && !row.statusJSON;
        };
        const auto facts = Collector(recording, *caches, clock.clock()).collect();
        EXPECT_EQ(facts.tailscale, row.state);
        // No row has peers, so no ping follows and the status is the command's only possible run.
        EXPECT_EQ(recording.count(tailscaleAppPath), row.statusRun ? 1u : 0u);
        if (row.statusRun) {
            const auto& run =
                *std::find_if(recording.runs.begin(), recording.runs.end(),
                              [](const ToolRun& run) { return run.path == tailscaleAppPath; });
            EXPECT_EQ(run.arguments, (std::vector<std::string>{"status", "--json"}));
            EXPECT_EQ(run.environment,
                      (std::map<std::string, std::string>{{"TAILSCALE_BE_CLI", "1"}}));
            // Messages on standard error would spoil the JSON, so they are left out here, unlike
            // for the ping.
            EXPECT_FALSE(run.includeStandardError);
            EXPECT_EQ(run.timeoutSeconds, 6);
        }
        // Without a status that gave the state, nothing is known of the relays.
        EXPECT_EQ(facts.homeRelayFound.has_value(), row.state == running);
        // The request is recorded even when the tool is missing, so the rows without scutil or ps
        // give the same counts.
        EXPECT_EQ(recording.count("/usr/sbin/scutil"), 1u);
        EXPECT_EQ(recording.count("/bin/ps"), 2u)
            << "once for Tailscale, once for the remote-desktop hosts";
    }
}

TEST_F(CollectorTailscaleTest, CommandIsTheFirstExecutableCandidate) {
    struct Case {
        const char* name;
        std::vector<std::string> installed;
        std::optional<std::string> chosen;
    };
    // The order is the app, then Homebrew, then /usr/local; each row removes the candidate that
    // won before it.
    const std::vector<Case> cases{
        {"all three",
         {tailscaleAppPath, "/opt/homebrew/bin/tailscale", "/usr/local/bin/tailscale"},
         tailscaleAppPath},
        {"Homebrew and /usr/local",
         {"/opt/homebrew/bin/tailscale", "/usr/local/bin/tailscale"},
         "/opt/homebrew/bin/tailscale"},
        {"/usr/local only", {"/usr/local/bin/tailscale"}, "/usr/local/bin/tailscale"},
        {"none", {}, std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        SimulatedMac fresh;
        fresh.platform(homeMac);
        // Files that are not executable do not count.
        fresh.file(tailscaleAppPath, "#!/bin/sh\n");
        answeringTool(fresh, "/usr/sbin/scutil", "--nc list", connectedVPN);
        for (const auto& path : row.installed) {
            // Answers every command alike, with a state but no Self entry and no peers. That is
            // why the expected state below is not online, and why no ping adds to the count.
            fresh.tool(path, "echo '{\"BackendState\": \"Running\"}'");
        }
        RecordingSystem recording(fresh);
        const Collector collector(recording, *caches, clock.clock());
        // Finding the command only looks at files: the count of one below is the status run of the
        // collection.
        EXPECT_EQ(collector.tailscaleCLI(), row.chosen);
        const auto facts = collector.collect();
        if (row.chosen) {
            EXPECT_EQ(recording.count(*row.chosen), 1u);
            EXPECT_EQ(facts.tailscale, TailscaleState::running("Running", false));
        } else {
            EXPECT_TRUE(facts.tailscale.isNotInstalled());
            // Without a command the state is settled at once, so the VPN list is skipped and the
            // one process listing left is for the remote-desktop hosts.
            EXPECT_EQ(recording.count("/usr/sbin/scutil"), 0u) << "nothing more is asked";
            EXPECT_EQ(recording.count("/bin/ps"), 1u);
            EXPECT_EQ(facts.homeRelayFound, std::nullopt);
        }
    }
}

TEST_F(CollectorTailscaleTest, HomeRelayIsTheFirstOnlineRelayRoutingALocalNetwork) {
    struct Case {
        const char* name;
        std::string peers;
        bool found;
        std::optional<std::string> relayName;
        std::optional<std::string> offlineName;
        std::size_t pings;
    };
    // Beta is listed before Alpha, yet with both offline Alpha is named, so the order is not that
    // of the listing. Routes may be wider (/16) or narrower (/32) than the local network, but a /0
    // route, which covers everything, does not make a relay home. Gamma has only IPv6 addresses:
    // it is found, but there is no address to ping and so no path.
    const std::vector<Case> cases{
        {"Alpha offline, Beta online",
         peer("Beta", true, R"(["192.168.1.0/24"])") + "," +
             peer("Alpha", false, R"(["192.168.1.0/24"])"),
         true, "Beta", std::nullopt, 1},
        {"the only home relay is offline", peer("Alpha", false, R"(["192.168.0.0/16"])"), false,
         std::nullopt, "Alpha", 0},
        {"two home relays offline",
         peer("Beta", false, R"(["192.168.1.0/24"])") + "," +
             peer("Alpha", false, R"(["192.168.1.0/24"])"),
         false, std::nullopt, "Alpha", 0},
        {"relays elsewhere only",
         peer("Office", true, R"(["10.20.0.0/16"])") + "," +
             peer("Wide", true, R"(["192.168.1.0/0"])"),
         false, std::nullopt, std::nullopt, 0},
        {"offline home relay, online relay elsewhere",
         peer("Office", true, R"(["10.20.0.0/16"])") + "," +
             peer("Zulu", false, R"(["192.168.1.20/32"])"),
         false, std::nullopt, "Zulu", 0},
        {"no relays", "", false, std::nullopt, std::nullopt, 0},
        {"home relay without an IPv4 address",
         peer("Gamma", true, R"(["192.168.1.0/24"])", "fd7a:115c:a1e0::9"), true, "Gamma",
         std::nullopt, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        tailscaleTool(mac, status(row.peers), {fromHome});
        // Paths are kept by relay address, and the rows share one, so each row starts without a
        // kept path.
        caches = std::make_unique<CollectorCaches>();
        const auto facts = collect();
        EXPECT_EQ(facts.homeRelayFound, row.found);
        EXPECT_EQ(facts.homeRelayName, row.relayName);
        EXPECT_EQ(facts.homeRelayOfflineName, row.offlineName);
        // Every peer here carries an expiry, so this shows that an offline relay's is not
        // reported.
        EXPECT_EQ(facts.homeRelayKeyExpiry.has_value(), row.found);
        EXPECT_EQ(facts.homeRelayPath,
                  row.pings > 0 ? std::optional(RelayPath::local) : std::nullopt);
        // The reply is local at the first attempt, so a second ping is never needed.
        EXPECT_EQ(pings(), row.pings);
    }
}

TEST_F(CollectorTailscaleTest, FoundRelayCarriesItsKeyExpiryAndIsPingedWithTheDefinedCommand) {
    tailscaleTool(mac, status(peer("Apple TV", true, R"(["192.168.1.0/24"])", "100.88.17.42")),
                  {fromHome});
    const auto facts = collect();
    EXPECT_EQ(facts.homeRelayName, "Apple TV");
    // This is the relay's 2027-06-10T03:02:47.123Z, 698 seconds after the Mac's own expiry.
    EXPECT_EQ(facts.homeRelayKeyExpiry, timeFromUnixSeconds(1812596567)) << "fraction dropped";
    EXPECT_EQ(facts.homeRelayPath, RelayPath::local);
    const auto found =
        std::find_if(system->runs.begin(), system->runs.end(),
                     [](const ToolRun& run) { return run.arguments.front() == "ping"; });
    // Stops the test here if no ping ran, since the next line reads the run that was found.
    ASSERT_NE(found, system->runs.end());
    const auto& ping = *found;
    EXPECT_EQ(ping.path, tailscaleAppPath);
    EXPECT_EQ(ping.arguments,
              (std::vector<std::string>{"ping", "--c", "4", "--timeout", "2s", "100.88.17.42"}));
    // The simulated command prints its replies on standard error; without it the ping would seem
    // silent and the path unconfirmed.
    EXPECT_TRUE(ping.includeStandardError);
    EXPECT_EQ(ping.environment, (std::map<std::string, std::string>{{"TAILSCALE_BE_CLI", "1"}}));
    // Four pings of at most 2 s each need up to 8 s, so the command can finish by itself before
    // this limit.
    EXPECT_EQ(ping.timeoutSeconds, 12);
}

TEST_F(CollectorTailscaleTest, NoRelayPathWithoutALocalInterface) {
    // Replaces the fixture's network with a tunnel interface alone, leaving no local network for a
    // route to match.
    mac.platform(
        R"({"userName": "ann", "interfaces": [{"name": "utun4", "address": "100.101.102.10"}]})");
    tailscaleTool(mac, status(peer("Beta", true, R"(["192.168.1.0/24"])")), {fromHome});
    system.emplace(mac);
    // Uses snapshot() instead of the fixture's collect(), because the identity is needed as well
    // as the facts.
    const auto [facts, identity] = Collector(*system, *caches, clock.clock()).snapshot();
    // False and not absent: the status was read, and it holds no home relay.
    EXPECT_EQ(facts.homeRelayFound, false);
    EXPECT_EQ(facts.homeRelayName, std::nullopt);
    EXPECT_EQ(facts.localAddress, std::nullopt);
    EXPECT_EQ(identity.address, std::nullopt);
    EXPECT_EQ(identity.subnet, std::nullopt);
}

// A collection pings once and stops if the reply is local or the run gives no result; otherwise it
// pings a second time. A local path is kept for 60 s and the others for 20 s, while a first
// attempt without a result leaves nothing to keep.
TEST_F(CollectorTailscaleTest, PingAttemptsAndHowLongTheirPathIsReused) {
    struct Step {
        double after; // seconds since the previous collection
        std::optional<RelayPath> path;
        std::size_t pings; // ping runs asked for by this collection
    };
    struct Case {
        const char* name;
        std::vector<std::string> replies; // per ping run, the last repeating
        std::set<std::size_t> timedOut;   // ping runs (counted from 1) that give no result
        std::vector<Step> steps;
    };
    // In the first row, runs 1 and 2 give unconfirmed, then local. That path is reused at 30 s and
    // 59 s; at 60.5 s it is too old, and runs 3 and 4 both repeat the last reply, giving
    // unconfirmed. In the third row, run 2 gives no result, so the elsewhere from run 1 stands; it
    // still serves at 19 s, and at 21 s two new pings are made.
    const std::vector<Case> cases{
        {"unconfirmed, then local: kept a minute",
         {derpOnly, fromHome, derpOnly},
         {},
         {{0, RelayPath::local, 2},
          {30, RelayPath::local, 0},
          {29, RelayPath::local, 0},
          {1.5, RelayPath::unconfirmed, 2}}},
        {"local at once: one attempt",
         {fromHome},
         {},
         {{0, RelayPath::local, 1}, {59, RelayPath::local, 0}}},
        {"elsewhere, then a timeout: kept 20 s",
         {fromAway},
         {2},
         {{0, RelayPath::elsewhere, 2},
          {19, RelayPath::elsewhere, 0},
          {2, RelayPath::elsewhere, 2}}},
        {"unconfirmed twice",
         {derpOnly},
         {},
         {{0, RelayPath::unconfirmed, 2}, {10, RelayPath::unconfirmed, 0}}},
        {"elsewhere, then local", {fromAway, fromHome}, {}, {{0, RelayPath::local, 2}}},
        {"first attempt times out: nothing kept",
         {fromHome},
         {1},
         {{0, std::nullopt, 1}, {1, RelayPath::local, 1}, {1, RelayPath::local, 0}}},
        {"a ping that prints nothing", {""}, {}, {{0, RelayPath::unconfirmed, 2}}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Each case starts from a fresh Mac (its ping replies start over) and empty caches.
        SimulatedMac fresh;
        connectedHomeMac(fresh);
        tailscaleTool(fresh, status(peer("Relay", true, R"(["192.168.1.0/24"])")), row.replies);
        // From here to the end of the row `cases` means these caches, not the table, which the
        // loop already holds. They outlive the single collections, so a path can pass from one
        // step to the next.
        CollectorCaches cases;
        // Counts over all the row's collections, as the numbers in timedOut do.
        std::size_t pingRuns = 0;
        for (std::size_t i = 0; i < row.steps.size(); ++i) {
            SCOPED_TRACE("collection " + std::to_string(i + 1));
            clock.advance(row.steps[i].after);
            RecordingSystem recording(fresh);
            recording.givesNothing = [&](const ToolRun& run) {
                // The order of the conditions matters: the counter moves only for pings, so status
                // runs and other tools do not shift the numbering.
                return run.arguments.front() == "ping" && row.timedOut.contains(++pingRuns);
            };
            EXPECT_EQ(Collector(recording, cases, clock.clock()).collect().homeRelayPath,
                      row.steps[i].path);
            // The status is asked anew by every collection, even when the path is reused; taking
            // that one run away leaves the pings.
            EXPECT_EQ(recording.count(tailscaleAppPath) - 1, row.steps[i].pings);
        }
    }
}

TEST_F(CollectorTailscaleTest, PingRepliesFromThisMacsOwnAddressesOrIPv6NetworkAreLocal) {
    // The first address is among the Mac's own in the status, as when a reply comes back through
    // the home router. The second shares the network part 2001:db8:1:2 with en0's IPv6 address,
    // while the third differs there (1:3) and so lies elsewhere.
    const std::vector<std::pair<std::string, RelayPath>> cases{
        {"pong from relay (100.88.0.1) via 203.0.113.47:41641 in 4ms\n", RelayPath::local},
        {"pong from relay (100.88.0.1) via [2001:db8:1:2::31]:41641 in 4ms\n", RelayPath::local},
        {"pong from relay (100.88.0.1) via [2001:db8:1:3::31]:41641 in 4ms\n",
         RelayPath::elsewhere},
    };
    for (const auto& [reply, expected] : cases) {
        SCOPED_TRACE(reply);
        tailscaleTool(mac, status(peer("Relay", true, R"(["192.168.1.0/24"])")), {reply});
        // The relay's address is the same in each row and the clock stands still, so a kept path
        // would hide the next reply.
        caches = std::make_unique<CollectorCaches>();
        EXPECT_EQ(collect().homeRelayPath, expected);
    }
}

} // namespace

TEST_F(CollectorTailscaleTest, AStatusLargerThanAnyOtherToolOutputIsRead) {
    // The runner's limit for every tool used to apply to the status too, so a tailnet of
    // about 43,000 peers read as "Could not read the state".
    const auto full = status(peer("relay", true, R"(["192.168.1.0/24"])"));
    // The padding value alone is as long as the general limit, so the whole status must exceed it.
    // It brings its own opening brace, hence substr(1) drops the one of the full status. The real
    // fields come after the padding, so a status cut at the general limit would lose them all.
    const auto padded = R"({"Padding": ")" + std::string(CommandRunner::outputLimitBytes, 'x') +
                        "\"," + full.substr(1);
    tailscaleTool(mac, padded, {fromHome});
    const auto facts = collect();
    EXPECT_EQ(facts.tailscale,
              TailscaleState::running(
                  "Running", true, timeFromUnixSeconds(1812595869),
                  {"Some peers are advertising routes but --accept-routes is false"}));
    EXPECT_EQ(facts.homeRelayFound, true);
    // The larger limit is for the status alone; the ping, though run with the same command, keeps
    // the general one.
    for (const auto& run : system->runs) {
        SCOPED_TRACE(run.path + " " + run.arguments.front());
        const bool statusRun = run.path == tailscaleAppPath && run.arguments.front() == "status";
        EXPECT_EQ(run.outputLimit,
                  statusRun ? TailscaleParser::statusOutputLimit : CommandRunner::outputLimitBytes);
    }
}
