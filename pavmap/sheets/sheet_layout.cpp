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
    const double square = std::sqrt(double(count) * tileH / tileW);
    std::uint32_t best = 1;
    for (std::uint32_t d = 2; d <= widest; ++d) {
        if (count % d) continue;
        // How far from square, as a factor either way; the wider sheet on a
        // tie (two divisors whose product is the count are equally far).
        if (std::abs(std::log(d / square)) <= std::abs(std::log(best / square)) + 1e-9) best = d;
    }
    return sheetLayoutWithColumns(count, best);
}

}  // namespace pavmap
