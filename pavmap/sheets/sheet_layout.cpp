#include "pavmap/sheets/sheet_layout.h"

#include <algorithm>
#include <cmath>

namespace pavmap {

SheetLayout sheetLayoutWithColumns(std::uint32_t count, std::uint32_t columns) {
    return {columns, (count + columns - 1) / columns};
}

SheetLayout sheetLayout(std::uint32_t count, std::uint32_t tileW, std::uint32_t tileH) {
    const std::uint32_t widest = std::max<std::uint32_t>(1, std::min(count, maxSheetWidth / tileW));
    // The columns of a square sheet: columns * tileW = rows * tileH.
    const double square = std::clamp(std::sqrt(double(count) * tileH / tileW), 1.0, double(widest));
    std::uint32_t best = 0;
    double bestOff = 0;
    for (std::uint32_t d = 1; d <= widest; ++d) {
        if (count % d) continue;
        // How far from square, as a factor either way; the wider sheet on a tie.
        const double off = std::abs(std::log(d / square));
        if (best == 0 || off <= bestOff) {
            best = d;
            bestOff = off;
        }
    }
    if (bestOff <= std::log(2.0)) return sheetLayoutWithColumns(count, best);
    return sheetLayoutWithColumns(count, std::uint32_t(std::lround(square)));
}

}  // namespace pavmap
