// Benchmarks of the pure core: every tool-output reader on captured output, the evaluator
// on realistic facts, the texts built from its report, and the unlock guide. One check pays for
// each of these once a minute, so their cost is what the owner's Mac spends on the product itself.

#include "core/base/PropertyList.h"
#include "core/base/TextLines.h"
#include "core/checks/Evaluator.h"
#include "core/entry/Samples.h"
#include "core/guide/Guide.h"
#include "core/model/MenuModel.h"
#include "core/model/Text.h"
#include "core/parsers/FileVaultParser.h"
#include "core/parsers/NetstatParser.h"
#include "core/parsers/PmsetParser.h"
#include "core/parsers/ProcessListParser.h"
#include "core/parsers/SSHAccessParser.h"
#include "core/parsers/SecureTokenParser.h"
#include "core/parsers/SoftwareUpdateParser.h"
#include "core/parsers/TailscaleCommand.h"
#include "core/parsers/TailscaleParser.h"
#include "core/parsers/TailscalePingParser.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

using namespace quellin;
using namespace std::chrono_literals;

namespace {

// The captured output in tests/fixtures/`name`; empty when it cannot be read.
std::string fixture(std::string_view name) {
    std::ifstream file(std::string(QUELLIN_FIXTURES_DIR) + "/" + std::string(name),
                       std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Times `read` on one fixture and reports its throughput.
template <typename Read>
void readFixture(benchmark::State& state, std::string_view name, Read read) {
    const auto text = fixture(name);
    if (text.empty()) {
        state.SkipWithError(("missing fixture " + std::string(name)).c_str());
        return;
    }
    for (auto _ : state) {
        auto result = read(text);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

auto pmsetCustom(std::string_view text) {
    return std::make_pair(PmsetParser::acSettings(text), PmsetParser::hasBattery(text));
}
auto pmsetLive(std::string_view text) {
    return PmsetParser::sleepDisabled(text);
}
auto fileVault(std::string_view text) {
    return FileVaultParser::isOn(text);
}
auto netstat(std::string_view text) {
    return NetstatParser::listeningPorts(text);
}
auto processes(std::string_view text) {
    return ProcessListParser::remoteApps(text);
}
auto sshAccess(std::string_view text) {
    return SSHAccessParser::allowsUser(0, text);
}
auto secureToken(std::string_view text) {
    return SecureTokenParser::isEnabled(text);
}
auto updates(std::string_view text) {
    return SoftwareUpdateParser::pending(text);
}
auto vpnLink(std::string_view text) {
    return TailscaleCommand::link(text);
}
auto propertyList(std::string_view bytes) {
    return parsePropertyList(bytes);
}

auto ping(std::string_view text) {
    return TailscalePingParser::path(TailscalePingParser::replies(text), {"192.168.1.0/24"},
                                     {"20010db800010002"}, {"203.0.113.5"});
}

// Everything one check reads from the status: the state, the relays, this node's own
// endpoints and the subnets the relays serve.
auto tailscaleStatus(std::string_view json) {
    const auto status = TailscaleParser::read(json);
    if (!status) {
        return std::size_t{0};
    }
    return static_cast<std::size_t>(TailscaleParser::parse(*status).has_value()) +
           TailscaleParser::relays(*status).size() + TailscaleParser::ownAddresses(*status).size() +
           TailscaleParser::relayedSubnets(*status).size();
}

BENCHMARK_CAPTURE(readFixture, pmsetCustom, "pmset-custom-notebook.txt", pmsetCustom);
BENCHMARK_CAPTURE(readFixture, pmsetLive, "pmset-g-sleep-disabled.txt", pmsetLive);
BENCHMARK_CAPTURE(readFixture, fdesetup, "fdesetup-on.txt", fileVault);
BENCHMARK_CAPTURE(readFixture, netstat, "netstat-anp-tcp.txt", netstat);
BENCHMARK_CAPTURE(readFixture, ps, "ps-axo-comm-remote.txt", processes);
BENCHMARK_CAPTURE(readFixture, dseditgroup, "dseditgroup-member.txt", sshAccess);
BENCHMARK_CAPTURE(readFixture, sysadminctl, "sysadminctl-token-enabled.txt", secureToken);
BENCHMARK_CAPTURE(readFixture, softwareupdate, "softwareupdate-list-restart.txt", updates);
BENCHMARK_CAPTURE(readFixture, scutil, "scutil-nc-list-connected.txt", vpnLink);
BENCHMARK_CAPTURE(readFixture, tailscalePing, "tailscale-ping-derp-then-direct.txt", ping);
BENCHMARK_CAPTURE(readFixture, tailscaleStatus, "tailscale-status.json", tailscaleStatus);
BENCHMARK_CAPTURE(readFixture, plistXML, "plist/loginwindow.xml.plist", propertyList);
BENCHMARK_CAPTURE(readFixture, plistBinary, "plist/loginwindow.binary.plist", propertyList);

// `ps -axo comm` output grows with the number of processes on the Mac: the captured list
// repeated (each copy with its own paths) up to `state.range(0)` lines.
void remoteAppsByProcessCount(benchmark::State& state) {
    const auto captured = lines(fixture("ps-axo-comm-remote.txt"));
    if (captured.size() < 2) {
        state.SkipWithError("missing fixture ps-axo-comm-remote.txt");
        return;
    }
    std::string output = "COMM\n";
    for (std::int64_t line = 0; line < state.range(0); ++line) {
        const auto path = captured[1 + static_cast<std::size_t>(line) % (captured.size() - 1)];
        output += line % 7 == 0 ? "/Users/owner/Applications/Helper " + std::to_string(line) +
                                      ".app/Contents/MacOS/helper"
                                : std::string(path);
        output += '\n';
    }
    for (auto _ : state) {
        auto apps = ProcessListParser::remoteApps(output);
        benchmark::DoNotOptimize(apps);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * output.size()));
    state.SetComplexityN(state.range(0));
}

BENCHMARK(remoteAppsByProcessCount)->RangeMultiplier(10)->Range(100, 10'000)->Complexity();

const Time now = timeFromUnixSeconds(1'765'000'000);

// A notebook with something to say in every group: on Wi-Fi and battery, Tailscale's key
// about to expire with health warnings, the relay offline, remote-desktop hosts running,
// a backup under way, a restarting update waiting and the disk nearly full.
Facts troubledNotebook() {
    Facts facts;
    facts.acSleepMinutes = 10;
    facts.autoRestart = false;
    facts.hasBattery = true;
    facts.fileVaultOn = true;
    facts.autoLoginSet = false;
    facts.autoInstallOSUpdates = true;
    facts.networkUp = true;
    facts.tailscale =
        TailscaleState::running("Running", true, now + 24h * 5,
                                {"Some peers are advertising routes but --accept-routes is false",
                                 "Tailscale could not connect to the 'fra' relay server."});
    facts.screenSharingOn = true;
    facts.remoteLoginOn = false;
    facts.remoteApps = ProcessListParser::remoteApps(fixture("ps-axo-comm-remote.txt"));
    facts.diskFreeBytes = 7'400'000'000;
    facts.isAppleSilicon = true;
    facts.osMajor = 26;
    facts.osMinor = 1;
    facts.wiredNetwork = false;
    facts.homeRelayFound = false;
    facts.homeRelayOfflineName = "parents-nas";
    facts.sshAllowsUser = false;
    facts.userHasSecureToken = true;
    facts.authRestartSupported = true;
    facts.localAddress = "192.168.50.23";
    facts.notedCardAddress = "192.168.1.20";
    facts.keyDepositedAt = now - 3h;
    facts.bootedAt = now - 24h * 40;
    facts.backupRunning = true;
    facts.pendingUpdates =
        SoftwareUpdateParser::pending(fixture("softwareupdate-list-restart.txt"));
    return facts;
}

Facts scenario(std::int64_t index) {
    // The first: the guide's "ready" sample, a Mac ready to be unlocked over SSH.
    return index == 0 ? *Samples::facts("ready", now) : troubledNotebook();
}

Lang language(std::int64_t index) {
    return index == 0 ? Lang::en : Lang::ja;
}

Report report(const benchmark::State& state) {
    const auto lang = language(state.range(1));
    return Report{now, Evaluator::evaluate(scenario(state.range(0)), lang, now)};
}

void evaluate(benchmark::State& state) {
    const auto facts = scenario(state.range(0));
    const auto lang = language(state.range(1));
    for (auto _ : state) {
        auto results = Evaluator::evaluate(facts, lang, now);
        benchmark::DoNotOptimize(results);
    }
}

void menuRowsAndDescribe(benchmark::State& state) {
    const auto checked = report(state);
    const auto lang = language(state.range(1));
    const CheckIDSet accepted{CheckID::disk};
    for (auto _ : state) {
        auto text = MenuModel::describe(MenuModel::rows(checked, accepted, lang), lang);
        benchmark::DoNotOptimize(text);
    }
}

void textRender(benchmark::State& state) {
    const auto checked = report(state);
    const auto lang = language(state.range(1));
    for (auto _ : state) {
        auto text = Text::render(checked, lang);
        benchmark::DoNotOptimize(text);
    }
}

// mac: 0 the ready desktop, 1 the troubled notebook; lang: 0 English, 1 Japanese.
void macsAndLanguages(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"mac", "lang"})->ArgsProduct({{0, 1}, {0, 1}});
}

BENCHMARK(evaluate)->Apply(macsAndLanguages);
BENCHMARK(menuRowsAndDescribe)->Apply(macsAndLanguages);
BENCHMARK(textRender)->Apply(macsAndLanguages);

// The unlock guide on the four sample stages of one Mac getting ready for unlocking over
// SSH (0 "start" … 3 "confirmed"): the situation that carries the most, with steps,
// rehearsal, card and notes.
Facts guideFacts(const benchmark::State& state) {
    return *Samples::facts(Samples::names().at(static_cast<std::size_t>(state.range(0))), now);
}

void guideBuild(benchmark::State& state) {
    const auto facts = guideFacts(state);
    const std::optional<LocalIdentity> identity = Samples::identity();
    const auto lang = language(state.range(1));
    for (auto _ : state) {
        auto guide = Guide::build(facts, identity, lang, now);
        benchmark::DoNotOptimize(guide);
    }
}

void guideRender(benchmark::State& state) {
    const auto lang = language(state.range(1));
    const auto guide = Guide::build(guideFacts(state), Samples::identity(), lang, now);
    for (auto _ : state) {
        auto text = Guide::render(guide, lang);
        benchmark::DoNotOptimize(text);
    }
}

void stagesAndLanguages(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"stage", "lang"})->ArgsProduct({{0, 1, 2, 3}, {0, 1}});
}

BENCHMARK(guideBuild)->Apply(stagesAndLanguages);
BENCHMARK(guideRender)->Apply(stagesAndLanguages);

} // namespace

BENCHMARK_MAIN();
