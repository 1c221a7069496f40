// Mapping the colours of a picture to the editor's 256 palette entries.
//
// Exact: only alpha 0 is transparent: such a pixel (or one of the colour key,
// when one is set) takes the transparent index; an opaque colour maps to the
// lowest entry of exactly that red, green and blue; a colour that no entry
// has, and any pixel of partial alpha, is a miss. Nearest and dither decide
// alpha by a threshold: below it transparent, from it on opaque (1 by
// default: only alpha 0 is transparent). Nearest: every colour maps to the
// entry a person would pick, of the least CIEDE2000 difference with a cost
// for a lost hue (see cielab.h), the lowest such entry on a tie; a pixel whose
// entry is not its own colour counts as moved. Dither: see tile_dither.h.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "formats/palette.h"
#include "pavmap/colour/cielab.h"
#include "pavmap/colour/nearest_entry.h"
#include "pavmap/png/png_sheet.h"

namespace pavmap {

enum class Matching { exact, nearest, ordered, diffusion };

inline bool dithers(Matching m) { return m == Matching::ordered || m == Matching::diffusion; }

// What nearest matching or dithering did to a picture's pixels.
struct MatchStats {
    std::uint64_t moved = 0;     // pixels given an entry of another colour
    std::uint64_t overFive = 0;  // of them, those more than 5 from their colour
    // Pixels of partial alpha, made transparent and opaque.
    std::uint64_t partialTransparent = 0, partialOpaque = 0;
    // Over the moved pixels, in CIEDE2000, from each pixel's colour to its entry.
    double largestDeltaE = 0;
    double sumDeltaE = 0;
    double meanDeltaE() const { return moved ? sumDeltaE / double(moved) : 0.0; }
    void addMoved(double deltaE) {
        ++moved;
        overFive += deltaE > 5;
        sumDeltaE += deltaE;
        largestDeltaE = std::max(largestDeltaE, deltaE);
    }
};

class PaletteMatch {
public:
    // Alpha below `alphaThreshold` (1 to 255) is transparent, for nearest
    // and dither; exact takes only alpha 0.
    PaletteMatch(const palette::Widened& palette, Matching matching, std::uint8_t transparentIndex,
                 std::optional<Rgba> colourKey = std::nullopt, std::uint8_t alphaThreshold = 1);
    ~PaletteMatch();

    Matching matching() const { return matching_; }

    // Whether dithering works out the ΔE figures of stats(), which cost it
    // much of its time; on unless turned off for a run that shows none.
    bool measuresDifferences() const { return differences_; }
    void measureDifferences(bool on) { differences_ = on; }

    // The entry for one opaque colour, or -1 for a miss.
    int indexOf(std::uint8_t r, std::uint8_t g, std::uint8_t b);

    // Maps `n` RGBA pixels to entries, without dithering. `rounded` (may be
    // null) flags pixels whose colour was rounded on the way in: a miss when
    // exact, moved when nearest. Returns the first missing pixel, or -1 when
    // all mapped.
    std::int64_t mapRgba(const std::uint8_t* rgba, const std::uint8_t* rounded, std::uint32_t n,
                         std::uint8_t* out);

    // Takes the palette of an indexed picture. Its entry i keeps index i when
    // it is our entry i's colour, so that a picture in our own palette keeps
    // its indices even where two entries share a colour; any other entry is
    // matched by its colour.
    void useEntries(const std::vector<Rgba>& entries);
    // Maps `n` indices of that picture; returns the first pixel that is past
    // its palette or whose entry has no match, or -1.
    std::int64_t mapIndices(const std::uint8_t* indices, std::uint32_t n, std::uint8_t* out);

    // True when the picture's palette is ours, every index mapping to itself.
    bool keepsIndices() const { return identity_; }

    const MatchStats& stats() const { return stats_; }

    // For dithering. Whether a pixel is transparent, and the index it takes.
    bool transparent(std::uint32_t rgb, std::uint8_t alpha) const {
        return alpha < alphaThreshold_ || std::int64_t(rgb) == key_;
    }
    // Counts a pixel of partial alpha, decided either way.
    void countPartial(std::uint8_t alpha, MatchStats& stats) const {
        if (alpha == 0 || alpha == 255) return;
        ++(alpha < alphaThreshold_ ? stats.partialTransparent : stats.partialOpaque);
    }
    std::uint8_t transparentIndex() const { return transparent_; }
    // The CIELab of a colour 0xRRGGBB, looked up once per colour.
    Lab labOf(std::uint32_t rgb);
    // The entry nearest matching gives an opaque colour 0xRRGGBB, chosen once
    // per colour.
    std::uint8_t chosenEntry(std::uint32_t rgb);
    const Lab& entryLab(std::uint8_t i) const { return labs_[i]; }
    std::uint32_t entryRgb(std::uint8_t i) const {
        const std::uint8_t* p = &palette_[3 * std::size_t(i)];
        return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
    }
    NearestEntry& nearestEntry();
    // Adds what dithering did to some pixels.
    void add(const MatchStats& more) {
        stats_.moved += more.moved;
        stats_.overFive += more.overFive;
        stats_.partialTransparent += more.partialTransparent;
        stats_.partialOpaque += more.partialOpaque;
        stats_.sumDeltaE += more.sumDeltaE;
        stats_.largestDeltaE = std::max(stats_.largestDeltaE, more.largestDeltaE);
    }

private:
    struct Mapping {
        std::int16_t index;  // -1 for a miss
        bool moved;
        float deltaE;
    };
    struct Slot {
        std::uint32_t key;  // colour + 1, 0 for a free slot
        Mapping value;
        Lab lab;
    };
    Slot& slotFor(std::uint32_t rgb);
    Slot& lookUp(std::uint32_t rgb);
    Mapping mapPixel(std::uint32_t rgb, std::uint8_t alpha);
    Mapping choose(const Lab& lab) const;
    void countMapping(const Mapping& m, std::uint8_t alpha) {
        countPartial(alpha, stats_);
        if (m.moved) stats_.addMoved(m.deltaE);
    }

    palette::Widened palette_;
    Matching matching_;
    bool nearest_;
    bool differences_ = true;
    std::uint8_t transparent_;
    std::int64_t key_;  // 0xRRGGBB, or -1 for none
    std::uint8_t alphaThreshold_;
    std::array<Lab, 256> labs_{};
    std::unique_ptr<NearestEntry> nearestEntry_;  // made on first use

    // Every colour seen so far, by 0xRRGGBB, in an open-addressing table whose
    // size is a power of two; starts with the palette's own colours.
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
    // In front of it, for the loop over a row, the mapping of recent pixels by
    // their four bytes as they lie in the row, in a table of a fixed size
    // where a pixel may push out another. Every place starts as pixel 0
    // (black of alpha 0), which is transparent.
    struct Recent {
        std::uint32_t pixel;
        Mapping value;
        bool counted;  // moved, or of partial alpha
    };
    static constexpr unsigned recentBits = 10;
    static constexpr std::size_t recentSize = std::size_t(1) << recentBits;
    std::vector<Recent> recent_;

    std::array<Mapping, 256> entries_{};
    std::array<std::uint8_t, 256> entryAlpha_{};
    std::size_t entryCount_ = 0;
    // The same, for the loop over a row: the index of each of the 256 possible
    // values, whether any value maps nowhere (past the palette or a miss),
    // is counted (moved or of partial alpha), or keeps its own index for
    // every value.
    std::array<std::uint8_t, 256> lut_{};
    bool anyBad_ = false, anyCounted_ = false, identity_ = false;
    MatchStats stats_;
};

}  // namespace pavmap
