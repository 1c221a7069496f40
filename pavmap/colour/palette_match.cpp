/*
 * Finds the entry each pixel takes, working a distinct colour out once and keeping the result.
 * RGBA rows go through a small table of recent pixels, then the table of colours; under nearest
 * matching, a colour new to both is measured against the entries. For an indexed picture,
 * useEntries() settles its palette first and mapIndices() then looks values up. Look-ups write to
 * these tables, so one object serves one thread at a time.
 */
#include "pavmap/colour/palette_match.h"

#include <algorithm>
#include <cstring>

namespace pavmap {

namespace {

// The product's low 8 bits depend on blue alone, so they are dropped; `mask` must be a power of
// two less 1.
std::size_t slotOf(std::uint32_t rgb, std::size_t mask) {
    return std::size_t((rgb * 2654435761u) >> 8) & mask;
}

std::uint32_t rgbOf(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
}

std::uint32_t rgbOf(const Rgba& c) { return std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b; }

Lab labOfRgb(std::uint32_t rgb) {
    return cielab(std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb));
}

bool partial(std::uint8_t alpha) { return alpha != 0 && alpha != 255; }

}  // namespace

// The threshold is at least 1, so alpha 0 stays transparent whatever is passed; the recent pixels,
// which start as pixel 0 already mapped, rely on that.
PaletteMatch::PaletteMatch(const palette::Widened& palette, Matching matching,
                           std::uint8_t transparentIndex, std::optional<Rgba> colourKey,
                           std::uint8_t alphaThreshold)
    : palette_(palette),
      matching_(matching),
      nearest_(matching != Matching::exact),
      transparent_(transparentIndex),
      key_(colourKey ? std::int64_t(rgbOf(*colourKey)) : -1),
      alphaThreshold_(matching == Matching::exact ? 1 : std::max<std::uint8_t>(alphaThreshold, 1)),
      slots_(1024),
      recent_(recentSize, Recent{0, {transparentIndex, false, 0.0f}, false}) {
    for (int i = 0; i < 256; ++i)
        if (nearest_) labs_[std::size_t(i)] = labOfRgb(entryRgb(std::uint8_t(i)));
    // Highest entry first, so that the lowest entry of a shared colour wins.
    for (int i = 255; i >= 0; --i) {
        const std::uint32_t rgb = entryRgb(std::uint8_t(i));
        Slot& slot = slotFor(rgb);
        // A colour shared by entries 4 and 9 is stored for 9, then overwritten by 4, but counted
        // once.
        if (slot.key == 0) ++used_;
        slot = {rgb + 1, {std::int16_t(i), false, 0.0f}, labs_[std::size_t(i)]};
    }
}

PaletteMatch::~PaletteMatch() = default;


NearestEntry& PaletteMatch::nearestEntry() {
    if (!nearestEntry_) nearestEntry_ = std::make_unique<NearestEntry>(labs_);
    return *nearestEntry_;
}

// Gives the colour's slot, or the free one where it belongs, which the caller must fill and count.
// The search ends because lookUp() keeps at least half the slots free.
PaletteMatch::Slot& PaletteMatch::slotFor(std::uint32_t rgb) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = slotOf(rgb, mask);
    while (slots_[at].key != 0 && slots_[at].key != rgb + 1) at = (at + 1) & mask;
    return slots_[at];
}

// The reference holds only until another colour is added, as growing the table moves the slots.
PaletteMatch::Slot& PaletteMatch::lookUp(std::uint32_t rgb) {
    if (Slot& slot = slotFor(rgb); slot.key != 0) return slot;
    // Not one of the palette's colours, nor seen before.
    Slot found{rgb + 1, {-1, true, 0.0f}, {}};
    if (nearest_) found.lab = labOfRgb(rgb);
    // Dithering chooses as it goes, and asks for this choice only where it
    // leaves a pixel undithered.
    if (nearest_ && !dithers(matching_)) found.value = choose(found.lab);
    // With 1024 slots, the 513th colour gives 2 * 513 = 1026 and doubles the table. Places depend
    // on the mask, so every colour is put in afresh.
    if (2 * (used_ + 1) > slots_.size()) {
        std::vector<Slot> old(2 * slots_.size());
        old.swap(slots_);
        for (const Slot& slot : old)
            if (slot.key != 0) slotFor(slot.key - 1) = slot;
    }
    Slot& slot = slotFor(rgb);
    slot = found;
    ++used_;
    return slot;
}

// A search of all the entries, once for each colour a picture has.
PaletteMatch::Mapping PaletteMatch::choose(const Lab& lab) const {
    std::uint8_t best = 0;
    double bestChoice = choiceDifference(lab, labs_[0]);
    for (int e = 1; e < 256; ++e) {
        const double d = choiceDifference(lab, labs_[std::size_t(e)]);
        if (d < bestChoice) {
            best = std::uint8_t(e);
            bestChoice = d;
        }
    }
    // The choice includes the cost of a lost hue, but the difference kept for the statistics is
    // plain CIEDE2000. The palette's own colours are in the table from the start and never get
    // here, hence moved.
    return {best, true, float(ciede2000(lab, labs_[best]))};
}

Lab PaletteMatch::labOf(std::uint32_t rgb) { return lookUp(rgb).lab; }

std::uint8_t PaletteMatch::chosenEntry(std::uint32_t rgb) {
    Slot& slot = lookUp(rgb);
    // Under dithering, -1 means not chosen yet.
    if (slot.value.index < 0) slot.value = choose(slot.lab);
    return std::uint8_t(slot.value.index);
}

int PaletteMatch::indexOf(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return lookUp(std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | b).value.index;
}

PaletteMatch::Mapping PaletteMatch::mapPixel(std::uint32_t rgb, std::uint8_t alpha) {
    if (transparent(rgb, alpha)) return {transparent_, false, 0.0f};
    // Partial alpha is no colour of the palette; nearest takes it as opaque.
    if (partial(alpha) && !nearest_) return {-1, true, 0.0f};
    return lookUp(rgb).value;
}


std::int64_t PaletteMatch::mapRgba(const std::uint8_t* rgba, const std::uint8_t* rounded,
                                   std::uint32_t n, std::uint8_t* out) {
    for (std::uint32_t x = 0; x < n; ++x) {
        const std::uint8_t* p = rgba + 4 * std::size_t(x);
        std::uint32_t pixel;
        std::memcpy(&pixel, p, 4);
        // The top 10 bits pick a place from 0 to 1023; comparing all four bytes keeps a pixel from
        // taking the mapping of another that shares its place.
        Recent& recent = recent_[(pixel * 2654435761u) >> (32 - recentBits)];
        if (recent.pixel != pixel) {
            const Mapping m = mapPixel(rgbOf(p), p[3]);
            recent = {pixel, m, m.moved || partial(p[3])};
        }
        // The common case: a pixel of an 8-bit sheet that maps as it is.
        if (!recent.counted && !rounded && recent.value.index >= 0) {
            out[x] = std::uint8_t(recent.value.index);
            continue;
        }
        // A copy, since rounding concerns this pixel alone and must not mark later ones with the
        // same bytes.
        Mapping m = recent.value;
        bool counted = recent.counted;
        if (rounded && rounded[x] && !transparent(rgbOf(p), p[3])) {
            if (!nearest_) return x;
            m.moved = counted = true;
        }
        if (m.index < 0) return x;
        out[x] = std::uint8_t(m.index);
        if (counted) countMapping(m, p[3]);
    }
    return -1;
}

void PaletteMatch::useEntries(const std::vector<Rgba>& entries) {
    entryCount_ = entries.size() < 256 ? entries.size() : 256;
    for (std::size_t i = 0; i < entryCount_; ++i) {
        const Rgba& e = entries[i];
        const std::uint8_t* ours = &palette_[3 * i];
        entryAlpha_[i] = e.a;
        // The colour key is left to mapPixel(), which makes it transparent even where the entry
        // equals ours.
        if (e.a == 255 && e.r == ours[0] && e.g == ours[1] && e.b == ours[2] &&
            std::int64_t(rgbOf(ours)) != key_)
            entries_[i] = {std::int16_t(i), false, 0.0f};
        else
            entries_[i] = mapPixel(rgbOf(e), e.a);
    }
    anyBad_ = anyCounted_ = false;
    identity_ = true;
    for (std::size_t i = 0; i < 256; ++i) {
        // Past the palette, entries_ may hold index 0 or an earlier picture's values, so the count
        // must be checked too. A palette of 16 leaves 16 to 255 bad, which sends rows to the
        // checking loop.
        const bool bad = i >= entryCount_ || entries_[i].index < 0;
        lut_[i] = bad ? 0 : std::uint8_t(entries_[i].index);
        anyBad_ |= bad;
        anyCounted_ |= !bad && (entries_[i].moved || partial(entryAlpha_[i]));
        identity_ &= !bad && lut_[i] == i;
    }
}

std::int64_t PaletteMatch::mapIndices(const std::uint8_t* indices, std::uint32_t n,
                                      std::uint8_t* out) {
    // Most rows map through the table alone; only a row with a value that
    // maps nowhere or is counted takes the loop below.
    if (identity_) {
        std::memcpy(out, indices, n);
        return -1;
    }
    if (!anyBad_ && !anyCounted_) {
        for (std::uint32_t x = 0; x < n; ++x) out[x] = lut_[indices[x]];
        return -1;
    }
    // Pixels before the one returned are already written and counted.
    for (std::uint32_t x = 0; x < n; ++x) {
        const std::uint8_t i = indices[x];
        if (i >= entryCount_) return x;
        const Mapping m = entries_[i];
        if (m.index < 0) return x;
        out[x] = std::uint8_t(m.index);
        if (m.moved || partial(entryAlpha_[i])) countMapping(m, entryAlpha_[i]);
    }
    return -1;
}

}  // namespace pavmap
