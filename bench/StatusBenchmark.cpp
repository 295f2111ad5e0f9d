// Reads the relay list from a `tailscale status --json` document, either printing it (so a
// whole process can be timed beside jq and Python doing the same) or timing the reading
// in process.
//
//   StatusBenchmark --relays STATUS.json    the relay list, one relay a line
//   StatusBenchmark --time RUNS STATUS.json  "<median> <fastest> <file read>" in seconds
//
// A relay line is: name, online, routes (comma-separated), key expiry (Unix seconds or -),
// address (or -), separated by tabs; bench/relays.jq and bench/relays.py print the same.
// In --time, each run is TailscaleParser::read plus TailscaleParser::relays on text already
// in memory; the file is read once beforehand and that read is reported on its own.

#include "core/TailscaleParser.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <string_view>
#include <vector>

using namespace quellin;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A file's bytes followed by TailscaleParser::readPadding spare bytes, so that the reader
// can work on them in place.
struct FileText {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;

    std::string_view text() const { return {bytes.get(), size}; }
    std::size_t capacity() const { return size + TailscaleParser::readPadding; }
};

// The whole file, read into one buffer sized from the file's length, as jq and Python read
// a file, and left uninitialised before the read: filling it first would add a pass over
// it that no reader needs.
std::optional<FileText> readFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat info {};
    std::optional<FileText> file;
    if (::fstat(fd, &info) == 0) {
        file.emplace();
        file->size = static_cast<std::size_t>(info.st_size);
        file->bytes.reset(new char[file->capacity()]);
        std::fill_n(file->bytes.get() + file->size, TailscaleParser::readPadding, '\0');
        std::size_t done = 0;
        while (done < file->size) {
            const auto count = ::read(fd, file->bytes.get() + done, file->size - done);
            if (count <= 0) {
                file.reset();
                break;
            }
            done += static_cast<std::size_t>(count);
        }
    }
    ::close(fd);
    return file;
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

int printRelays(const std::string& path) {
    const auto json = readFile(path);
    if (!json) {
        std::cerr << "StatusBenchmark: cannot read " << path << "\n";
        return 1;
    }
    const auto status = TailscaleParser::read(json->text(), json->capacity());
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
    const auto json = readFile(path);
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
        const auto relays = status ? TailscaleParser::relays(*status) : std::vector<TailscaleRelay>{};
        seconds.push_back(secondsSince(start));
        if (!status) {
            std::cerr << "StatusBenchmark: " << path << " is no status document\n";
            return 1;
        }
        relayCount = relays.size();
    }
    std::sort(seconds.begin(), seconds.end());
    const auto middle = seconds.size() / 2;
    const double median = seconds.size() % 2 ? seconds[middle]
                                             : (seconds[middle - 1] + seconds[middle]) / 2;
    std::printf("%.9f %.9f %.9f %zu\n", median, seconds.front(), fileSeconds, relayCount);
    return 0;
}

int usage() {
    std::cerr << "usage: StatusBenchmark --relays STATUS.json\n"
                 "       StatusBenchmark --time RUNS STATUS.json\n";
    return 64;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    if (arguments.size() == 2 && arguments[0] == "--relays") {
        return printRelays(std::string(arguments[1]));
    }
    if (arguments.size() == 3 && arguments[0] == "--time") {
        const int runs = std::atoi(std::string(arguments[1]).c_str());
        return runs > 0 ? timeReading(runs, std::string(arguments[2])) : usage();
    }
    return usage();
}
