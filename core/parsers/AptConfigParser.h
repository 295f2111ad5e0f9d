#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quellin::AptConfigParser {

/// Option name (lower-cased, with :: between scopes) → its last value.
using Options = std::map<std::string, std::string, std::less<>>;

/// Lays the options of one apt configuration file (apt.conf, a file of apt.conf.d) over
/// `options`: `Scope::Name "value";` and nested `Scope { Name "value"; };`, values quoted or
/// a bare word, names compared without case; `//`, `/* */` and `#` comments are skipped,
/// `#clear Name` removes what was set below Name, `#include` is passed over. A list's entries
/// (`Name { "a"; "b"; };`) are left out. Text that stops half-way keeps what came before.
void apply(Options& options, std::string_view text);

/// The value of `name` (any case), or nothing.
const std::string* find(const Options& options, std::string_view name);

/// APT's reading of a truth value: true/yes/with/on/enable and numbers other than 0 are
/// true, false/no/without/off/disable and 0 are false; anything else is nothing.
std::optional<bool> truth(std::string_view value);

/// Whether an APT::Periodic interval turns the job on: "always", or a number above 0 with
/// an optional s, m, h or d (days when bare).
bool periodicOn(std::string_view interval);

/// Whether an apt.conf.d file name is read: letters, digits, "_", "-" and "." only, not
/// ending in a backup or package manager suffix.
bool isReadName(std::string_view name);

} // namespace quellin::AptConfigParser
