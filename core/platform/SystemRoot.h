#pragma once

#include "core/base/Files.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quellin {

/// What `stat` says of one file, which needs no permission to read the file itself.
struct FileFacts {
    enum class Kind {
        missing,   ///< nothing at the path
        file,      ///< a regular file
        other,     ///< a folder, a device, a FIFO or a socket
        forbidden, ///< a folder on the way may not be searched: only root can tell
        failed,    ///< stat failed for another reason (a link loop, an I/O error)
    };
    Kind kind = Kind::missing;
    std::int64_t size = 0; ///< bytes, for a regular file

    bool operator==(const FileFacts&) const = default;
};

/// The folder every system file is read under: "/" on the machine itself, a simulated
/// computer's folder otherwise. The machine and a simulated computer read their files through
/// this one path, so what a simulated root shows is what the real one would.
class SystemRoot {
  public:
    /// `folder` empty or "/" is the machine's own root.
    explicit SystemRoot(std::string folder = {});

    /// The system path `path` (absolute, as the machine names it) under this root.
    std::string locate(const std::string& path) const;

    /// The whole regular file at `path`, or why not (`readFile`).
    FileContents read(const std::string& path, std::size_t limit = fileReadLimit) const;

    /// The names in the folder at `path` (without "." and ".."), in byte order; nothing when
    /// it cannot be listed.
    std::optional<std::vector<std::string>> entries(const std::string& path) const;

    /// `stat` of `path`, following links.
    FileFacts facts(const std::string& path) const;

    /// Whether something exists at `path` (following links).
    bool exists(const std::string& path) const;

  private:
    std::string m_prefix; ///< "" for the machine's own root, else the folder without a final /
};

} // namespace quellin
