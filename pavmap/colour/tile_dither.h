// Dithering to the editor's palette, in CIELab, one tile at a time, so that
// every tile comes out the same wherever it stands and whatever its
// neighbours are. Two kinds, each calm where a pixel artist wants calm:
//
// Ordered: each colour is given its mix, at most three entries among the one
// --nearest gives it and the 24 nearest to it, and their shares in
// sixteenths: of the mixes whose mean light (as the eye blends a pattern)
// lies within a ΔE of 2 of the colour, the calmest, whose entries lie nearest
// to the colour share by share (seen from near, a pattern shows its entries,
// and far ones are noise, however right their mean); where none lies that
// near, the nearest mean. A pixel takes the entry of its colour's mix that a
// 4 x 4 threshold matrix gives its place in the tile. A flat area becomes a
// regular pattern of a few close entries, and a colour the palette has is
// that entry alone.
//
// Diffusion: Floyd–Steinberg in serpentine order (each line the other way, so
// that the error does not drift to one side), each pixel taking the entry
// nearest to its colour and the error it was given, the error carried on
// damped and no longer than a set length, so that it reaches no entry far from
// the colour; left out in flat areas (a pixel whose neighbours all share its
// colour takes the entry --nearest gives it, as a drawn flat area should stay
// one colour) and along edges (a pixel beside a sharp change takes that entry
// too and neither takes nor gives error, so that none bleeds across an
// outline).
//
// Ordered's mixes are judged in CIEDE2000, made once for each colour.
// Diffusion's distances are straight lines in CIELab (ΔE76, see
// nearest_entry.h), the quick measure that a choice for every pixel needs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pavmap/colour/cielab.h"
#include "pavmap/colour/palette_match.h"

namespace pavmap {

class TileDither {
public:
    // For tiles of tileW x tileH pixels, the kind of match.matching().
    TileDither(PaletteMatch& match, std::uint32_t tileW, std::uint32_t tileH);

    // Maps `count` tiles standing side by side: tile k's RGBA pixels start at
    // rgba + k * step bytes, line y of it `stride` bytes after line 0; its
    // entries go to out + k * tileW * tileH, line by line.
    void mapTiles(std::uint32_t count, const std::uint8_t* rgba, std::size_t step, std::size_t stride,
                  std::uint8_t* out);

private:
    static constexpr int sixteenths = 16;  // one for each threshold of the matrix
    static constexpr int mixed = 3;        // the most entries a mix has
    // A colour's mix: the entry of each threshold, the darker on the lower ones.
    struct Mix {
        std::array<std::uint8_t, sixteenths> byThreshold{};
    };

    // Diffusion works on this many tiles at once, a pixel of each in turn:
    // each pixel waits on the error of the one before it, and the other
    // tiles' pixels fill that wait.
    static constexpr std::uint32_t group = 4;

    // The pixels of the tile in place `slot` of the group, read once: colour,
    // CIELab, whether transparent; the transparent ones mapped, and for
    // ordered dithering every one.
    void readTile(std::size_t slot, const std::uint8_t* rgba, std::size_t stride, std::uint8_t* out);
    // Diffuses the first `count` tiles of the group.
    void diffusion(std::uint32_t count, std::uint8_t* out);
    // Diffusion: where a pixel stands; only a smooth one takes and gives error.
    enum class Place : std::uint8_t { flat, edge, smooth };
    // Where each pixel of the tile in place `slot` stands, into places_.
    void findPlaces(std::size_t slot);
    struct Recent;
    // The table's entry for colour 0xRRGGBB, made where it has none, with the
    // CIELab `lab` where that is known.
    Recent& recentOf(std::uint32_t rgb, const Lab* lab);
    const Mix& mixOf(Recent& recent);
    // The mix of colour 0xRRGGBB, whose CIELab is `colour` and whose entry
    // under --nearest is `chosen`.
    Mix makeMix(const Lab& colour, std::uint32_t rgb, std::uint8_t chosen) const;
    // Counts what pixel i's entry did.
    void count(std::size_t i, std::uint8_t entry, MatchStats& done) const;

    PaletteMatch& match_;
    std::array<Linear, 256> entryLight_{};
    std::uint32_t tileW_, tileH_;
    std::size_t tilePixels_;
    bool diffusion_;

    // Of each tile of the group in turn, tilePixels_ each.
    std::vector<std::uint32_t> rgb_;
    std::vector<std::uint8_t> alpha_;
    std::vector<Lab> lab_;
    std::vector<std::uint8_t> transparent_;
    // For diffusion: where each pixel stands, each pixel's pairs with its
    // neighbours (of one tile, see findPlaces), and for each tile two lines
    // of error, tileW + 2 each (a place on either side spares the edge
    // tests): the line being mapped and the next.
    NearestEntry& nearest_;
    std::vector<Place> places_;
    std::vector<std::uint8_t> pairs_;
    std::vector<Lab> errors_;

    // The CIELab, the mix and the entry --nearest chooses of recent colours,
    // by colour, in a table of a fixed size where a colour may push out
    // another, two places for each colour (see recentOf); rgb is the colour
    // + 1, 0 for none. Large enough (about 2.5 MiB) that a sheet of many
    // colours seldom pushes out a mix, which costs far more to make again
    // than the table to keep.
    struct Recent {
        std::uint32_t rgb = 0;
        Lab lab;
        bool hasMix = false;
        Mix mix;
        int chosen = -1;  // unknown
    };
    static constexpr unsigned recentBits = 16;
    std::vector<Recent> recent_;
};

}  // namespace pavmap
