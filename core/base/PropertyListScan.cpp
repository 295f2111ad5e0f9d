#include "core/base/PropertyListScan.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace quellin::PropertyListScan {

namespace {

// XML: the deepest element may lie two levels below its value's depth (the <plist> element
// around the top level, and the text element inside the deepest container).
bool xmlAcceptable(std::string_view text, int maxDepth) {
    const int maxElements = maxDepth + 2;
    int depth = 0;
    std::size_t at = 0;
    const auto skipPast = [&](std::string_view end) {
        const auto found = text.find(end, at);
        if (found == std::string_view::npos) {
            return false;
        }
        at = found + end.size();
        return true;
    };
    while ((at = text.find('<', at)) != std::string_view::npos) {
        const auto rest = text.substr(at);
        if (rest.starts_with("<!--")) {
            if (!skipPast("-->")) {
                return false;
            }
        } else if (rest.starts_with("<![CDATA[")) {
            if (!skipPast("]]>")) {
                return false;
            }
        } else if (rest.starts_with("<?")) {
            if (!skipPast("?>")) {
                return false;
            }
        } else if (rest.starts_with("<!")) {
            // A declaration; one with an internal subset (which may hold '>') is refused.
            const auto end = text.find('>', at);
            if (end == std::string_view::npos ||
                text.substr(at, end - at).find('[') != std::string_view::npos) {
                return false;
            }
            at = end + 1;
        } else if (rest.starts_with("</")) {
            depth = depth > 0 ? depth - 1 : 0;
            if (!skipPast(">")) {
                return false;
            }
        } else {
            // A start tag: one more level unless it closes itself.
            if (!skipPast(">")) {
                return false;
            }
            if (text[at - 2] != '/' && ++depth > maxElements) {
                return false;
            }
        }
    }
    return true;
}

// The binary form: a trailer at the end names the offset table, which gives where each
// object starts; containers list their members by object number.
class BinaryList {
  public:
    explicit BinaryList(std::string_view bytes) : m_bytes(bytes) {}

    bool acceptable(int maxDepth) {
        if (!readTrailer()) {
            return false;
        }
        // Depth-first from the top object, with an explicit stack, so that this scan has no
        // recursion of its own. Each object is looked at once; its height (the levels of
        // members below it) and the number of values it stands for are kept, because
        // libplist builds a shared object again wherever it is referred to. Apple's writer
        // shares equal texts and numbers, never containers, so a list never stands for more
        // values than it has bytes; one that does is built to blow up. A member that is
        // still on the stack is a cycle.
        const std::uint64_t maxValues = m_bytes.size();
        constexpr int unseen = -2, open = -1;
        std::vector<int> height(m_count, unseen);
        std::vector<std::uint64_t> values(m_count, 0);
        struct Frame {
            std::uint64_t object;
            Members members;
            std::uint64_t next;
            int height;
            std::uint64_t values;
        };
        std::vector<Frame> stack;
        const auto enter = [&](std::uint64_t object) {
            const auto members = membersOf(object);
            if (!members || stack.size() > static_cast<std::size_t>(maxDepth)) {
                return false;
            }
            height[object] = open;
            stack.push_back({object, *members, 0, 0, 1});
            return true;
        };
        // A member of height `below` standing for `count` values, added to its container.
        const auto add = [&](int below, std::uint64_t count) {
            auto& frame = stack.back();
            frame.height = std::max(frame.height, below + 1);
            frame.values += count;
            return static_cast<int>(stack.size()) - 1 + frame.height <= maxDepth &&
                   frame.values <= maxValues;
        };
        if (!enter(m_top)) {
            return false;
        }
        while (!stack.empty()) {
            auto& frame = stack.back();
            if (frame.next == frame.members.count) {
                const auto object = frame.object;
                height[object] = frame.height;
                values[object] = frame.values;
                stack.pop_back();
                if (!stack.empty() && !add(height[object], values[object])) {
                    return false;
                }
                continue;
            }
            const auto member = reference(frame.members.at + frame.next * m_referenceSize);
            ++frame.next;
            if (!member || height[*member] == open) {
                return false;
            }
            if (height[*member] == unseen) {
                if (!enter(*member)) {
                    return false;
                }
            } else if (!add(height[*member], values[*member])) {
                return false;
            }
        }
        return true;
    }

  private:
    struct Members {
        std::uint64_t at = 0;    // where the member references start
        std::uint64_t count = 0; // how many references
    };

    std::optional<std::uint64_t> number(std::uint64_t at, std::uint64_t size) const {
        if (size == 0 || size > 8 || at > m_bytes.size() || m_bytes.size() - at < size) {
            return std::nullopt;
        }
        std::uint64_t value = 0;
        for (std::uint64_t i = 0; i < size; ++i) {
            value = (value << 8) | static_cast<unsigned char>(m_bytes[at + i]);
        }
        return value;
    }

    bool readTrailer() {
        constexpr std::uint64_t header = 8, trailer = 32;
        if (m_bytes.size() < header + trailer || !m_bytes.starts_with("bplist")) {
            return false;
        }
        const std::uint64_t end = m_bytes.size() - trailer;
        const auto offsetSize = number(end + 6, 1);
        const auto referenceSize = number(end + 7, 1);
        const auto count = number(end + 8, 8);
        const auto top = number(end + 16, 8);
        const auto table = number(end + 24, 8);
        if (!offsetSize || !referenceSize || !count || !top || !table || *offsetSize == 0 ||
            *offsetSize > 8 || *referenceSize == 0 || *referenceSize > 8 || *count == 0 ||
            *top >= *count || *table < header || *table > end ||
            (end - *table) / *offsetSize < *count) {
            return false;
        }
        m_offsetSize = *offsetSize;
        m_referenceSize = *referenceSize;
        m_count = *count;
        m_top = *top;
        m_table = *table;
        return true;
    }

    std::optional<std::uint64_t> reference(std::uint64_t at) const {
        const auto object = number(at, m_referenceSize);
        if (!object || *object >= m_count) {
            return std::nullopt;
        }
        return object;
    }

    // The length in a marker's low bits, or (0xF) in the integer object after it.
    std::optional<std::uint64_t> length(std::uint64_t& at, unsigned low) const {
        if (low != 0xF) {
            return low;
        }
        const auto marker = number(at, 1);
        if (!marker || (*marker & 0xF0) != 0x10 || (*marker & 0x0F) > 3) {
            return std::nullopt;
        }
        const std::uint64_t size = std::uint64_t{1} << (*marker & 0x0F);
        const auto value = number(at + 1, size);
        at += 1 + size;
        return value;
    }

    // The members of a container (none for any other object), or nothing when the object
    // cannot be read or is a text that holds NUL.
    std::optional<Members> membersOf(std::uint64_t object) const {
        const auto offset = number(m_table + object * m_offsetSize, m_offsetSize);
        if (!offset || *offset < 8 || *offset >= m_table) {
            return std::nullopt;
        }
        std::uint64_t at = *offset;
        const auto marker = static_cast<unsigned char>(m_bytes[at++]);
        const unsigned kind = marker >> 4;
        if (kind != 0x5 && kind != 0x6 && kind != 0xA && kind != 0xC && kind != 0xD) {
            return Members{};
        }
        const auto count = length(at, marker & 0x0F);
        if (!count || *count > m_bytes.size()) {
            return std::nullopt;
        }
        if (kind == 0x5 || kind == 0x6) {
            const std::uint64_t unit = kind == 0x5 ? 1 : 2;
            if (at > m_table || (m_table - at) / unit < *count) {
                return std::nullopt;
            }
            for (std::uint64_t i = 0; i < *count; ++i) {
                const auto character = number(at + i * unit, unit);
                if (!character || *character == 0) {
                    return std::nullopt;
                }
            }
            return Members{};
        }
        const std::uint64_t references = kind == 0xD ? *count * 2 : *count;
        if (at > m_table || (m_table - at) / m_referenceSize < references) {
            return std::nullopt;
        }
        return Members{at, references};
    }

    std::string_view m_bytes;
    std::uint64_t m_offsetSize = 0;
    std::uint64_t m_referenceSize = 0;
    std::uint64_t m_count = 0;
    std::uint64_t m_top = 0;
    std::uint64_t m_table = 0;
};

} // namespace

bool acceptable(std::string_view bytes, int maxDepth) {
    if (bytes.starts_with("bplist")) {
        return BinaryList(bytes).acceptable(maxDepth);
    }
    return xmlAcceptable(bytes, maxDepth);
}

} // namespace quellin::PropertyListScan
