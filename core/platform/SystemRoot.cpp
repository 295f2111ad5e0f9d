/*
 * Reads files, folder listings and file facts below one prefix folder. Each access goes through
 * locate, so the prefix set in the constructor decides which tree is seen.
 */
#include "core/platform/SystemRoot.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

namespace quellin {

SystemRoot::SystemRoot(std::string folder) : m_prefix(std::move(folder)) {
    // "/" shrinks to "", so "/etc/hosts" stays as it is; "/sim/" becomes "/sim" and gives
    // "/sim/etc/hosts".
    while (!m_prefix.empty() && m_prefix.back() == '/') {
        m_prefix.pop_back();
    }
}

std::string SystemRoot::locate(const std::string& path) const {
    return m_prefix + path;
}

FileContents SystemRoot::read(const std::string& path, std::size_t limit) const {
    return readFile(locate(path), limit);
}

std::optional<std::vector<std::string>> SystemRoot::entries(const std::string& path) const {
    DIR* folder = ::opendir(locate(path).c_str());
    if (folder == nullptr) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..") {
            names.emplace_back(name);
        }
    }
    ::closedir(folder);
    // readdir promises no order, so sorting keeps the result stable between calls.
    std::sort(names.begin(), names.end());
    return names;
}

FileFacts SystemRoot::facts(const std::string& path) const {
    struct stat info {};
    if (::stat(locate(path).c_str(), &info) != 0) {
        // errno is meaningful here only because stat has just failed.
        switch (errno) {
        case ENOENT:
        case ENOTDIR:
            return {FileFacts::Kind::missing, 0};
        case EACCES:
            return {FileFacts::Kind::forbidden, 0};
        default:
            return {FileFacts::Kind::failed, 0};
        }
    }
    if (!S_ISREG(info.st_mode)) {
        return {FileFacts::Kind::other, 0};
    }
    return {FileFacts::Kind::file, static_cast<std::int64_t>(info.st_size)};
}

// Missing, forbidden and failed all give false, so false does not prove that the path is empty.
bool SystemRoot::exists(const std::string& path) const {
    const auto kind = facts(path).kind;
    return kind == FileFacts::Kind::file || kind == FileFacts::Kind::other;
}

} // namespace quellin
