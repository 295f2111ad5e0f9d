// The baseline of the whole-check benchmark: a program that starts the tool runs of a check
// and reads them, one after the other, and does nothing else. Each run: a pipe, posix_spawn
// with standard input on the null device and standard output (and standard error when the
// run joins it, else the null device) into the pipe, a blocking read to the end, a blocking
// wait. The environment is the one the command runner gives: this process's, with the run's
// entries added or replacing inherited ones.
//
// It is a program of its own so that nothing the check does (its memory above all) changes
// what the baseline costs. CheckBenchmark starts it and talks to it a line at a time:
//   in:  {"first": [{"path", "arguments", "includeStandardError", "environment"}, …], …}
//   out: {"first": [[status, bytes, digest], …], …}   each run once, for comparison
//   in:  first                                          replay the runs of "first"
//   out: {"wall", "ownCPU", "toolsCPU", "pageFaults"}   as measured in here
// until its input ends.

#include "bench/Measurement.h"

#include <cerrno>
#include <fcntl.h>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// One tool run ready to start: everything posix_spawn takes is built beforehand.
class Invocation {
  public:
    explicit Invocation(const nlohmann::json& run)
        : m_path(run.at("path").get<std::string>()),
          m_includeStandardError(run.at("includeStandardError").get<bool>()) {
        m_arguments.push_back(m_path);
        for (const auto& argument : run.at("arguments")) {
            m_arguments.push_back(argument.get<std::string>());
        }
        for (auto& argument : m_arguments) {
            m_argv.push_back(argument.data());
        }
        m_argv.push_back(nullptr);
        const auto environment = run.at("environment").get<std::map<std::string, std::string>>();
        if (!environment.empty()) {
            for (char** entry = environ; *entry != nullptr; ++entry) {
                const std::string_view text(*entry);
                if (!environment.contains(std::string(text.substr(0, text.find('='))))) {
                    m_environment.emplace_back(text);
                }
            }
            for (const auto& [name, value] : environment) {
                m_environment.push_back(name + "=" + value);
            }
            for (auto& entry : m_environment) {
                m_envp.push_back(entry.data());
            }
            m_envp.push_back(nullptr);
        }
    }
    Invocation(const Invocation&) = delete; // the pointer lists point into the strings
    Invocation& operator=(const Invocation&) = delete;

    /// The exit status (128 plus the signal for a signalled tool) and the output.
    std::pair<int, std::string> run() const {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe");
        }
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        ::posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        if (m_includeStandardError) {
            ::posix_spawn_file_actions_adddup2(&actions, ends[1], STDERR_FILENO);
        } else {
            ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        }
        pid_t pid = 0;
        const int failed = ::posix_spawn(&pid, m_path.c_str(), &actions, nullptr, m_argv.data(),
                                         m_envp.empty() ? environ : m_envp.data());
        ::posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        if (failed != 0) {
            ::close(ends[0]);
            throw std::runtime_error("cannot start " + m_path);
        }
        std::string output;
        char buffer[64 * 1024];
        for (;;) {
            const auto got = ::read(ends[0], buffer, sizeof buffer);
            if (got > 0) {
                output.append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                break;
            }
        }
        ::close(ends[0]);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return {WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status),
                std::move(output)};
    }

  private:
    std::string m_path;
    bool m_includeStandardError;
    std::vector<std::string> m_arguments;
    std::vector<char*> m_argv;
    std::vector<std::string> m_environment;
    std::vector<char*> m_envp;
};

using Runs = std::vector<std::unique_ptr<Invocation>>;

} // namespace

int main() {
    try {
        std::string line;
        if (!std::getline(std::cin, line)) {
            return 64;
        }
        std::map<std::string, Runs> kinds;
        nlohmann::json answers = nlohmann::json::object();
        const auto given = nlohmann::json::parse(line);
        for (const auto& [name, runs] : given.items()) {
            auto& invocations = kinds[name];
            answers[name] = nlohmann::json::array();
            for (const auto& run : runs) {
                invocations.push_back(std::make_unique<Invocation>(run));
                const auto [status, output] = invocations.back()->run();
                answers[name].push_back({status, output.size(), quellin::bench::digest(output)});
            }
        }
        std::cout << answers.dump() << std::endl;
        while (std::getline(std::cin, line)) {
            const auto& runs = kinds.at(line);
            const auto sample = quellin::bench::timed([&] {
                for (const auto& invocation : runs) {
                    invocation->run();
                }
            });
            std::cout << nlohmann::json(sample).dump() << std::endl;
        }
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "check-baseline: " << error.what() << "\n";
        return 1;
    }
}
