// Reads the relay list from a `tailscale status --json` document, either printing it (so a
// whole process can be timed beside jq and Python doing the same) or timing the reading
// in process.
//
//   StatusBenchmark --relays STATUS.json         the relay list, one relay a line
//   StatusBenchmark --relays-copied STATUS.json  the same, the file copied into memory first
//   StatusBenchmark --relays-piped STATUS.json   the same, the file printed by cat through
//                                                the command runner, as the collector reads
//                                                the status (with its output limit)
//   StatusBenchmark --time RUNS STATUS.json      "<median> <fastest> <file copy> <relays>",
//                                                times in seconds
//
// A relay line is: name, online, routes (comma-separated), key expiry (Unix seconds or -),
// address (or -), separated by tabs; bench/relays.jq and bench/relays.py print the same.
// --relays maps the file and reads it where it lies, as a C++ program reads a large file;
// --relays-copied reads it into a fresh buffer first, as Python does, which is closer to
// how the status arrives in the product (a pipe drained into memory). In --time, each run
// is TailscaleParser::read plus TailscaleParser::relays on text already in memory; the
// file is copied in once beforehand and that copy is reported on its own.

#include "core/parsers/TailscaleParser.h"
#include "core/platform/CommandRunner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace quellin;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A file's bytes followed by at least TailscaleParser::readPadding readable bytes, so that
// the reader can work on them in place.
struct FileText {
    std::shared_ptr<char> memory;
    std::size_t size = 0;

    std::string_view text() const { return {memory.get(), size}; }
    std::size_t capacity() const { return size + TailscaleParser::readPadding; }
};

// Opens `path` and gives its descriptor and length to `read`; closes it afterwards.
std::optional<FileText>
withFile(const std::string& path,
         const std::function<std::optional<FileText>(int, std::size_t)>& read) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat info {};
    auto file =
        ::fstat(fd, &info) == 0 ? read(fd, static_cast<std::size_t>(info.st_size)) : std::nullopt;
    ::close(fd);
    return file;
}

// The whole file read into one fresh buffer sized from the file's length, left
// uninitialised before the read: filling it first would add a pass no reader needs.
std::optional<FileText> copiedFile(const std::string& path) {
    return withFile(path, [](int fd, std::size_t size) -> std::optional<FileText> {
        FileText file{std::shared_ptr<char>(new char[size + TailscaleParser::readPadding],
                                            std::default_delete<char[]>()),
                      size};
        std::fill_n(file.memory.get() + size, TailscaleParser::readPadding, '\0');
        for (std::size_t done = 0; done < size;) {
            const auto count = ::read(fd, file.memory.get() + done, size - done);
            if (count <= 0) {
                return std::nullopt;
            }
            done += static_cast<std::size_t>(count);
        }
        return file;
    });
}

// The file mapped into memory. A mapping ends at a page boundary, so the pages for the
// padding are reserved first (they read as zeros) and the file is mapped over their start.
std::optional<FileText> mappedFile(const std::string& path) {
    return withFile(path, [](int fd, std::size_t size) -> std::optional<FileText> {
        const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        const auto pages = [page](std::size_t bytes) { return (bytes + page - 1) / page * page; };
        const auto length = pages(size + TailscaleParser::readPadding);
        void* base = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED) {
            return std::nullopt;
        }
        FileText file{std::shared_ptr<char>(static_cast<char*>(base),
                                            [length](char* start) { ::munmap(start, length); }),
                      size};
        if (size > 0 &&
            ::mmap(base, pages(size), PROT_READ, MAP_PRIVATE | MAP_FIXED, fd, 0) == MAP_FAILED) {
            return std::nullopt;
        }
        return file;
    });
}

std::string relayLine(const TailscaleRelay& relay) {
    std::string line = relay.name + '\t' + (relay.online ? "true" : "false") + '\t';
    for (std::size_t i = 0; i < relay.routes.size(); ++i) {
        line += (i ? "," : "") + relay.routes[i];
    }
    line += '\t';
    line += relay.keyExpiry ? std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                                                 relay.keyExpiry->time_since_epoch())
                                                 .count())
                            : "-";
    line += '\t';
    line += relay.address.value_or("-");
    line += '\n';
    return line;
}

// How the text reaches the reader.
enum class Source { mapped, copied, piped };

// The status as the collector gets it: a tool's output drained from a pipe by the command
// runner, under the status's own output limit. The limit of time is generous here: this
// measures, the collector's own limit judges.
std::optional<std::string> pipedFile(const std::string& path) {
    auto output =
        CommandRunner::run("/bin/cat", {path}, false, {}, 600, TailscaleParser::statusOutputLimit);
    if (!output || output->status != 0) {
        return std::nullopt;
    }
    return std::move(output->output);
}

int printRelays(const std::string& path, Source source) {
    std::optional<TailscaleStatus> status;
    if (source == Source::piped) {
        const auto json = pipedFile(path);
        if (!json) {
            std::cerr << "StatusBenchmark: no output through the runner from " << path << "\n";
            return 1;
        }
        status = TailscaleParser::read(*json, json->capacity());
    } else {
        const auto json = source == Source::mapped ? mappedFile(path) : copiedFile(path);
        if (!json) {
            std::cerr << "StatusBenchmark: cannot read " << path << "\n";
            return 1;
        }
        status = TailscaleParser::read(json->text(), json->capacity());
    }
    if (!status) {
        std::cerr << "StatusBenchmark: " << path << " is no status document\n";
        return 1;
    }
    std::string out;
    for (const auto& relay : TailscaleParser::relays(*status)) {
        out += relayLine(relay);
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

int timeReading(int runs, const std::string& path) {
    const auto readStart = Clock::now();
    const auto json = copiedFile(path);
    const auto fileSeconds = secondsSince(readStart);
    if (!json) {
        std::cerr << "StatusBenchmark: cannot read " << path << "\n";
        return 1;
    }
    std::vector<double> seconds;
    std::size_t relayCount = 0;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        const auto status = TailscaleParser::read(json->text(), json->capacity());
        const auto relays =
            status ? TailscaleParser::relays(*status) : std::vector<TailscaleRelay>{};
        seconds.push_back(secondsSince(start));
        if (!status) {
            std::cerr << "StatusBenchmark: " << path << " is no status document\n";
            return 1;
        }
        relayCount = relays.size();
    }
    std::sort(seconds.begin(), seconds.end());
    const auto middle = seconds.size() / 2;
    const double median =
        seconds.size() % 2 ? seconds[middle] : (seconds[middle - 1] + seconds[middle]) / 2;
    std::printf("%.9f %.9f %.9f %zu\n", median, seconds.front(), fileSeconds, relayCount);
    return 0;
}

int usage() {
    std::cerr << "usage: StatusBenchmark --relays STATUS.json\n"
                 "       StatusBenchmark --relays-copied STATUS.json\n"
                 "       StatusBenchmark --relays-piped STATUS.json\n"
                 "       StatusBenchmark --time RUNS STATUS.json\n";
    return 64;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    if (arguments.size() == 2 && arguments[0] == "--relays") {
        return printRelays(std::string(arguments[1]), Source::mapped);
    }
    if (arguments.size() == 2 && arguments[0] == "--relays-copied") {
        return printRelays(std::string(arguments[1]), Source::copied);
    }
    if (arguments.size() == 2 && arguments[0] == "--relays-piped") {
        return printRelays(std::string(arguments[1]), Source::piped);
    }
    if (arguments.size() == 3 && arguments[0] == "--time") {
        const int runs = std::atoi(std::string(arguments[1]).c_str());
        return runs > 0 ? timeReading(runs, std::string(arguments[2])) : usage();
    }
    return usage();
}
