/*
 * Places the house first and derives the rest from it: the mark hangs from the house's bottom
 * right corner, and the cut is centred on the mark.
 */
#include "core/icon/BackupMark.h"

#include <algorithm>
#include <cmath>

namespace quellin::BackupMark {

Layout layout(Size house, Size mark) {
    Layout result;
    // Centring leaves at least 4.5 beside the house and 3 below it, enough for `reach` 4 and
    // `drop` 3.
    result.canvas = {std::ceil(house.width + 9), std::max(std::ceil(house.height + 6), height)};
    result.house = {(result.canvas.width - house.width) / 2,
                    (result.canvas.height - house.height) / 2, house.width, house.height};
    result.mark = {result.house.x + house.width - mark.width + reach, result.house.y - drop,
                   mark.width, mark.height};
    // The longer side sets the radius: a 10 by 8 mark gives 5.25.
    const double radius = std::max(mark.width, mark.height) / 2 + gap;
    const double centreX = result.mark.x + mark.width / 2;
    const double centreY = result.mark.y + mark.height / 2;
    result.cut = {centreX - radius, centreY - radius, 2 * radius, 2 * radius};
    return result;
}

bool isOn(const std::vector<CheckResult>& results) {
    return std::any_of(results.begin(), results.end(), [](const CheckResult& result) {
        return result.id == CheckID::backupRunning;
    });
}

} // namespace quellin::BackupMark
