/*
 * Finds or creates a folder that only this user can reach, and writes executable scripts into it.
 * Both ensure and writeScript go through openFolder, which creates the folder if needed, opens it
 * and checks owner and mode on the open descriptor. find tries the candidates in order until one
 * passes. writeScript keeps the checked descriptor and does its file work relative to it, so the
 * folder it checked is the one it writes to. Problems come back as a Refusal in the requested
 * language.
 */
#include "app/platform/PrivateFolder.h"

#include "core/base/Product.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace quellin::PrivateFolder {

namespace {

std::string quoted(const std::string& path) {
    return "\"" + path + "\"";
}

// `jaFailed` ends the Japanese sentence after the path ("を作成できませんでした").
Refusal failure(const std::string& path, const std::string& enVerb, const std::string& jaFailed,
                Lang lang) {
    // The cause is read from errno, so callers build the refusal before they close any descriptor:
    // close may overwrite errno.
    return {pick(lang, "「" + path + "」" + jaFailed + ": ",
                 "Could not " + enVerb + " " + quoted(path) + ": ") +
            std::strerror(errno)};
}

// Opens the folder without following a link and checks that only its owner (this user)
// can reach it. The descriptor, or why it cannot be used.
std::variant<int, Refusal> openFolder(const std::string& folder, Lang lang) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return failure(folder, "create", "を作成できませんでした", lang);
    }
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP || errno == ENOTDIR) {
            return Refusal{pick(
                lang, "「" + folder + "」はフォルダではなくリンクかファイルなので、使いません。",
                quoted(folder) + " is a link or a file, not a folder, so it is not used.")};
        }
        return failure(folder, "open", "を開けませんでした", lang);
    }
    // Asks about the open descriptor, not the path, so the answers hold for the very folder
    // returned even if the path is changed meanwhile.
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const auto refusal = failure(folder, "inspect", "を調べられませんでした", lang);
        ::close(fd);
        return refusal;
    }
    if (info.st_uid != ::geteuid()) {
        ::close(fd);
        return Refusal{pick(lang, "「" + folder + "」は別のユーザのものなので、使いません。",
                            quoted(folder) + " belongs to another user, so it is not used.")};
    }
    // 077 covers the bits of the group and of others: mode 0700 leaves 0 and passes, 0750 leaves
    // 050 and is refused.
    if ((info.st_mode & 077) != 0) {
        ::close(fd);
        return Refusal{pick(lang,
                            "「" + folder + "」はほかのユーザにも開かれているので、使いません。",
                            quoted(folder) + " is open to other users, so it is not used.")};
    }
    return fd;
}

std::string temporaryName(const std::string& name) {
    std::random_device random;
    return "." + name + "." + std::to_string(random()) + ".tmp";
}

// write may take only part of the text, so each round goes on where the last one ended; a call
// interrupted by a signal is repeated.
bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const auto written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

std::optional<Refusal> ensure(const std::string& folder, Lang lang) {
    const auto opened = openFolder(folder, lang);
    if (const auto* refusal = std::get_if<Refusal>(&opened)) {
        return *refusal;
    }
    ::close(std::get<int>(opened));
    return std::nullopt;
}

std::vector<std::string> candidates(const Environment& environment, uid_t user) {
    const std::string folderName(Product::fileName);
    const auto absolute = [&](const char* name) -> std::optional<std::string> {
        const char* value = environment(name);
        if (!value || value[0] != '/') {
            return std::nullopt;
        }
        std::string folder = value;
        // Trailing slashes go so that equal folders compare equal: for user 1000,
        // XDG_RUNTIME_DIR=/run/user/1000/ then gives the same candidate as the fixed /run/user
        // path, and it is listed once. A bare "/" becomes empty below, because the callers add
        // their own slash.
        while (folder.size() > 1 && folder.back() == '/') {
            folder.pop_back();
        }
        return folder == "/" ? "" : folder;
    };
    std::vector<std::string> found;
    const auto add = [&found](std::string folder) {
        if (std::find(found.begin(), found.end(), folder) == found.end()) {
            found.push_back(std::move(folder));
        }
    };
    if (const auto runtime = absolute("XDG_RUNTIME_DIR")) {
        add(*runtime + "/" + folderName);
    }
    add("/run/user/" + std::to_string(user) + "/" + folderName);
    add(absolute("TMPDIR").value_or("/tmp") + "/" + folderName + "-" + std::to_string(user));
    if (const auto home = absolute("HOME")) {
        add(absolute("XDG_CACHE_HOME").value_or(*home + "/.cache") + "/" + folderName);
    }
    return found;
}

std::variant<std::string, Refusal> find(const Environment& environment, Lang lang) {
    std::string reasons;
    for (const auto& folder : candidates(environment, ::geteuid())) {
        const auto refusal = ensure(folder, lang);
        if (!refusal) {
            return folder;
        }
        reasons += (reasons.empty() ? "" : "\n") + refusal->reason;
    }
    return Refusal{reasons};
}

std::variant<std::string, Refusal> writeScript(const std::string& folder, const std::string& name,
                                               const std::string& script, Lang lang) {
    const auto opened = openFolder(folder, lang);
    if (const auto* refusal = std::get_if<Refusal>(&opened)) {
        return *refusal;
    }
    const int dir = std::get<int>(opened);
    const std::string fileName = name + ".command";
    const std::string target = folder + "/" + fileName;

    // A target that does not exist yet makes fstatat fail, which lets the write go on. A link is
    // judged as a link, not by what it points to.
    struct stat existing {};
    if (::fstatat(dir, fileName.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISREG(existing.st_mode)) {
        ::close(dir);
        return Refusal{pick(lang,
                            "「" + target + "」は普通のファイルではないので、置き換えません。",
                            quoted(target) + " is not an ordinary file, so it is not replaced.")};
    }

    // Lies in the same folder as the target, so the rename stays within one file system and
    // replaces an earlier script in one step. O_EXCL makes the open fail if the name is already
    // taken.
    const auto temporary = temporaryName(name);
    const int fd = ::openat(dir, temporary.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
    if (fd < 0) {
        const auto refusal = failure(target, "write", "に書き込めませんでした", lang);
        ::close(dir);
        return refusal;
    }
    // The umask can take bits away from the mode given to openat, so fchmod sets 0700 exactly.
    // fsync comes before the rename, so the final name is not given to a script whose contents
    // have yet to reach the disk.
    const bool written = writeAll(fd, script) && ::fchmod(fd, 0700) == 0 && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::renameat(dir, temporary.c_str(), dir, fileName.c_str()) != 0) {
        const auto refusal = failure(target, "write", "に書き込めませんでした", lang);
        ::unlinkat(dir, temporary.c_str(), 0);
        ::close(dir);
        return refusal;
    }
    ::fsync(dir);
    ::close(dir);
    return target;
}

} // namespace quellin::PrivateFolder
