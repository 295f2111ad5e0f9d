#pragma once

// A cheap look at property-list bytes before libplist parses them. libplist recurses once per
// level of nesting while it builds, converts and frees a list, so a hostile file of a few
// megabytes could overflow the stack; what it must never see is refused here first.

#include <string_view>

namespace quellin::PropertyListScan {

/// Whether `bytes` may be handed to libplist: no value nests deeper than `maxDepth` (the top
/// level at depth 0). A binary list must also have a sound trailer and offset table, objects
/// that do not refer to themselves through their containers, no more values (counting a
/// shared object at each place it is referred to) than it has bytes, and no NUL in its texts
/// and keys. The XML form is judged by its tags: comments, CDATA sections, processing
/// instructions and declarations are passed over, and anything the scan cannot follow is
/// refused.
bool acceptable(std::string_view bytes, int maxDepth);

} // namespace quellin::PropertyListScan
