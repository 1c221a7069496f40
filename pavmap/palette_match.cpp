/*
 * Turns pixels into palette indices along two paths that share one table of known colours. RGBA
 * rows go through mapRgba and mapPixel to lookUp, which searches the palette only for a colour it
 * has not met and stores the answer, misses included. Indexed pictures call useEntries first,
 * which resolves their palette once, so that mapIndices needs no colour look-up. Both row
 * functions stop at the first pixel without a match, with the pixels before it already written to
 * `out`.
 */
#include "pavmap/palette_match.h"

#include <cstring>

namespace pavmap {

namespace {

// The product wraps at 32 bits. Its lowest 8 bits depend on blue alone, so the shift drops them
// before the mask picks a slot.
std::size_t slotOf(std::uint32_t rgb, std::size_t mask) {
    return std::size_t((rgb * 2654435761u) >> 8) & mask;
}

std::uint32_t rgbOf(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
}

std::uint32_t rgbOf(const Rgba& c) { return std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b; }

}  // namespace

PaletteMatch::PaletteMatch(const Palette8& palette, bool nearest, std::uint8_t transparentIndex,
                           std::optional<Rgba> colourKey)
    : palette_(palette),
      nearest_(nearest),
      transparent_(transparentIndex),
      key_(colourKey ? std::int64_t(rgbOf(*colourKey)) : -1),
      slots_(1024) {
    // Highest entry first, so that the lowest entry of a shared colour wins.
    for (int i = 255; i >= 0; --i) {
        const std::uint32_t rgb = rgbOf(&palette_[3 * std::size_t(i)]);
        Slot& slot = slotFor(rgb);
        // Entries that share a colour land in one slot and count once, so used_ is the number of
        // distinct colours.
        if (slot.key == 0) ++used_;
        // Adding 1 keeps black, 0x000000, apart from a free slot, whose key is 0.
        slot = {rgb + 1, {std::int16_t(i), false}};
    }
}

// Returns the colour's slot or the free one where it belongs. The probe ends only because a free
// slot exists, which lookUp ensures by keeping the table at most half full.
PaletteMatch::Slot& PaletteMatch::slotFor(std::uint32_t rgb) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = slotOf(rgb, mask);
    while (slots_[at].key != 0 && slots_[at].key != rgb + 1) at = (at + 1) & mask;
    return slots_[at];
}

PaletteMatch::Mapping PaletteMatch::lookUp(std::uint32_t rgb) {
    if (const Slot& slot = slotFor(rgb); slot.key != 0) return slot.value;
    // Not one of the palette's colours, nor seen before.
    Mapping found{-1, true};
    if (nearest_) {
        const int r = int(rgb >> 16), g = int(rgb >> 8 & 255), b = int(rgb & 255);
        // Above any possible distance, the largest being 3 * 255² = 195075, so the nearest search
        // always finds an entry.
        int best = 0x7fffffff;
        for (int i = 0; i < 256; ++i) {
            const int dr = r - palette_[3 * i], dg = g - palette_[3 * i + 1],
                      db = b - palette_[3 * i + 2];
            const int d = dr * dr + dg * dg + db * db;
            if (d < best) {
                best = d;
                found.index = std::int16_t(i);
            }
        }
    }
    // Grows before inserting: with 1024 slots, the 513th colour doubles the table to 2048. The
    // size stays a power of two, as the mask in slotFor requires.
    if (2 * (used_ + 1) > slots_.size()) {
        std::vector<Slot> old(2 * slots_.size());
        old.swap(slots_);
        // The mask has changed, so each colour is placed anew instead of being copied to its old
        // position.
        for (const Slot& slot : old)
            if (slot.key != 0) slotFor(slot.key - 1) = slot;
    }
    slotFor(rgb) = {rgb + 1, found};
    ++used_;
    return found;
}

// Goes straight to lookUp, so the colour key has no effect here.
int PaletteMatch::indexOf(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return lookUp(std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | b).index;
}

PaletteMatch::Mapping PaletteMatch::mapPixel(std::uint32_t rgb, std::uint8_t alpha) {
    // Without a key, key_ is -1, which no colour equals. Transparent pixels never count as moved.
    if (alpha == 0 || std::int64_t(rgb) == key_) return {transparent_, false};
    return lookUp(rgb);
}

std::int64_t PaletteMatch::mapRgba(const std::uint8_t* rgba, const std::uint8_t* rounded,
                                   std::uint32_t n, std::uint8_t* out) {
    // Pictures hold runs of one colour: a pixel like the one before it maps
    // like it, without a look-up.
    std::uint32_t last = 0;
    Mapping lastMapping{};
    bool haveLast = false;
    for (std::uint32_t x = 0; x < n; ++x) {
        const std::uint8_t* p = rgba + 4 * std::size_t(x);
        std::uint32_t pixel;
        // Copies colour and alpha together, so pixels of one colour but different alpha are not
        // taken for a run; memcpy also works at any alignment.
        std::memcpy(&pixel, p, 4);
        Mapping m;
        if (haveLast && pixel == last) {
            m = lastMapping;
        } else {
            m = mapPixel(rgbOf(p), p[3]);
            last = pixel;
            lastMapping = m;
            haveLast = true;
        }
        if (rounded && rounded[x] && p[3] != 0 && std::int64_t(rgbOf(p)) != key_) {
            if (!nearest_) return x;
            // Changes only this pixel's copy: lastMapping stays as it was, so an equal pixel that
            // was not rounded does not inherit the flag.
            m.moved = true;
        }
        if (m.index < 0) return x;
        out[x] = std::uint8_t(m.index);
        moved_ += m.moved;
    }
    return -1;
}

void PaletteMatch::useEntries(const std::vector<Rgba>& entries) {
    entryCount_ = entries.size() < 256 ? entries.size() : 256;
    for (std::size_t i = 0; i < entryCount_; ++i) {
        const Rgba& e = entries[i];
        const std::uint8_t* ours = &palette_[3 * i];
        // If entries 3 and 7 share a colour, the picture's entry 7 stays 7 here, while mapPixel
        // would give 3. Fully transparent or keyed entries go to mapPixel for the transparent
        // index.
        if (e.a != 0 && e.r == ours[0] && e.g == ours[1] && e.b == ours[2] &&
            std::int64_t(rgbOf(ours)) != key_)
            entries_[i] = {std::int16_t(i), false};
        else
            entries_[i] = mapPixel(rgbOf(e), e.a);
    }
    anyBad_ = anyMoved_ = false;
    identity_ = true;
    for (std::size_t i = 0; i < 256; ++i) {
        // A picture with 16 entries makes values 16 to 255 bad, even if no pixel uses them.
        const bool bad = i >= entryCount_ || entries_[i].index < 0;
        // The 0 is only a filler: mapIndices does not read lut_ while any value is bad.
        lut_[i] = bad ? 0 : std::uint8_t(entries_[i].index);
        anyBad_ |= bad;
        anyMoved_ |= !bad && entries_[i].moved;
        identity_ &= !bad && lut_[i] == i;
    }
}

std::int64_t PaletteMatch::mapIndices(const std::uint8_t* indices, std::uint32_t n,
                                      std::uint8_t* out) {
    // Most rows map through the table alone; only a row with a value that
    // maps nowhere or moves takes the loop below.
    if (identity_) {
        std::memcpy(out, indices, n);
        return -1;
    }
    if (!anyBad_ && !anyMoved_) {
        for (std::uint32_t x = 0; x < n; ++x) out[x] = lut_[indices[x]];
        return -1;
    }
    for (std::uint32_t x = 0; x < n; ++x) {
        const std::uint8_t i = indices[x];
        // entries_ may still hold mappings of an earlier, longer palette beyond entryCount_, so
        // this test must come before the read.
        if (i >= entryCount_) return x;
        const Mapping m = entries_[i];
        if (m.index < 0) return x;
        out[x] = std::uint8_t(m.index);
        moved_ += m.moved;
    }
    return -1;
}

}  // namespace pavmap
