/*
 * Fills the same structures from XML and puts them through the same shared checks as the JSON
 * reader. readTmx goes from the map element's attributes to its children, resolves the tileset,
 * embedded or external, and reads the cells last, when the size they are counted against is
 * settled. Nodes and attributes are light handles into the parsed document, which has to live as
 * long as they are used. A lookup that finds nothing yields an empty handle whose value is "", and
 * the code leans on that where it chains lookups.
 */
#include "pavmap/tmx_map.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstring>

#include "pavmap/failure.h"
#include "pavmap/layer_data.h"
#include "pavmap/map_export.h"

namespace pavmap {

namespace {

[[noreturn]] void refuse(const std::string& where, const std::string& what) {
    throw Failure(where + ": " + what);
}

std::string tag(pugi::xml_node node) { return "<" + std::string(node.name()) + ">"; }

// An unsigned attribute; `fallback` where it may be left out.
std::uint32_t number(pugi::xml_node node, const char* name, const std::string& where,
                     std::optional<std::uint32_t> fallback = std::nullopt) {
    const pugi::xml_attribute attribute = node.attribute(name);
    // Only absence brings in the fallback; an attribute written as "" goes on to the parse and is
    // refused there.
    if (!attribute) {
        if (fallback) return *fallback;
        refuse(where, tag(node) + " has no " + name);
    }
    const char* text = attribute.value();
    const char* end = text + std::strlen(text);
    std::uint32_t value = 0;
    // from_chars skips no blanks and takes no sign for an unsigned type, so " 5", "+5" and "-1"
    // fail, and 4294967296 comes back as out of range. Comparing stop with end refuses trailing
    // text such as 12px.
    const auto [stop, error] = std::from_chars(text, end, value);
    if (error != std::errc() || stop != end || text == end)
        refuse(where, tag(node) + " " + name + " is \"" + std::string(text).substr(0, 20) +
                          "\", not a whole number from 0 to 4294967295");
    return value;
}

// Tiled's colour key: six hex digits, with or without a leading '#'.
Rgba colourKey(const char* text, const std::string& where) {
    // For an empty string text[0] is the terminator, which leaves no digits and is refused below.
    const char* digits = text[0] == '#' ? text + 1 : text;
    std::uint32_t rgb = 0;
    const char* end = digits + std::strlen(digits);
    const auto [stop, error] = std::from_chars(digits, end, rgb, 16);
    if (error != std::errc() || stop != end || end - digits != 6)
        refuse(where, std::string("the image's transparent colour \"") + text +
                          "\" is not six hex digits");
    // Each cast keeps the low byte of its shift: 0x00ff7f gives 0, 255 and 127. The key itself is
    // opaque, as the notation accepted here has no alpha.
    return {std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb), 255};
}

TiledTileset tilesetFromNode(pugi::xml_node node, const std::string& path) {
    TiledTileset t;
    t.where = path;
    t.grid.tileW = number(node, "tilewidth", path);
    t.grid.tileH = number(node, "tileheight", path);
    t.grid.spacing = number(node, "spacing", path, 0);
    t.grid.margin = number(node, "margin", path, 0);
    // number gives 0 both for an absent attribute and for a written 0; the flag tells the two
    // apart.
    t.hasColumns = bool(node.attribute("columns"));
    t.grid.columns = number(node, "columns", path, 0);
    t.hasCount = bool(node.attribute("tilecount"));
    t.grid.count = number(node, "tilecount", path, 0);
    const pugi::xml_node image = node.child("image");
    // image may be an empty handle at this point. Its attribute then reads as "", never null, so
    // source can be dereferenced in the test that follows.
    const char* source = image.attribute("source").value();
    if (!image || *source == 0)
        refuse(path, "the tileset \"" + std::string(node.attribute("name").value()) +
                         "\" has no image of its own (tilesets of separate images are not supported)");
    t.image = besideFile(path, source);
    if (const pugi::xml_attribute trans = image.attribute("trans"))
        t.colourKey = colourKey(trans.value(), path);
    // With no properties element the search runs on an empty handle and finds nothing. Of several
    // properties with this name the first is taken.
    const pugi::xml_node own =
        node.child("properties").find_child_by_attribute("property", "name", tilCountProperty);
    // There is no fallback here, so a property that is present but lacks a value is refused and
    // not ignored.
    if (own) t.ownTiles = number(own, "value", path);
    return t;
}

pugi::xml_document parse(const std::string& text, const std::string& path) {
    pugi::xml_document doc;
    // load_buffer parses a copy, so the document does not depend on text afterwards. Callers must
    // hold on to the returned document while they use its nodes.
    const pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size());
    if (!result)
        refuse(path, std::string("not well-formed XML: ") + result.description() + " at byte " +
                         std::to_string(result.offset));
    return doc;
}

std::vector<std::uint32_t> layerIds(pugi::xml_node layer, const TiledMap& map,
                                    const std::string& path) {
    const std::string where = path + ": layer \"" + layer.attribute("name").value() + "\"";
    const std::uint32_t w = number(layer, "width", where, map.cols);
    const std::uint32_t h = number(layer, "height", where, map.rows);
    if (w != map.cols || h != map.rows)
        refuse(where, "it is " + std::to_string(w) + " x " + std::to_string(h) + " cells, the map " +
                          std::to_string(map.cols) + " x " + std::to_string(map.rows));
    const pugi::xml_node data = layer.child("data");
    if (!data) refuse(where, "it has no <data>");
    // Without this test a csv layer would be read from the data element's own text, which leaves
    // out the ids inside the chunks, and the refusal would speak of a wrong cell count.
    if (data.child("chunk")) refuse(where, "its data comes in chunks, as an infinite map's does");
    // Widened before the multiplication, so that the product is not cut to 32 bits.
    const std::size_t cells = std::size_t(map.cols) * map.rows;
    const std::string encoding = data.attribute("encoding").value();
    if (encoding == "csv") return csvIds(data.text().get(), cells, where);
    if (encoding == "base64")
        return base64Ids(data.text().get(), data.attribute("compression").value(), cells, where);
    if (!encoding.empty())
        refuse(where, "unknown layer data encoding \"" + encoding + "\" (csv and base64 are supported)");
    // No encoding: one <tile> element a cell.
    std::vector<std::uint32_t> ids;
    // A tile element without a gid counts as id 0, an empty cell. The test before push_back keeps
    // the vector from growing past the map's size, however many elements follow: in a 2 x 2 map
    // the fifth is refused.
    for (pugi::xml_node tile : data.children("tile")) {
        if (ids.size() == cells) refuse(where, "the layer data holds more than " + std::to_string(cells) + " cells");
        ids.push_back(number(tile, "gid", where, 0));
    }
    // Too many cells were refused inside the loop, so only too few can get this far.
    if (ids.size() != cells)
        refuse(where, "the layer data holds " + std::to_string(ids.size()) + " cells, the layer has " +
                          std::to_string(cells));
    return ids;
}

}  // namespace

TiledTileset tilesetFromTsx(const std::string& text, const std::string& path) {
    const pugi::xml_document doc = parse(text, path);
    const pugi::xml_node node = doc.child("tileset");
    if (!node) refuse(path, "not a Tiled tileset (no <tileset> element)");
    return tilesetFromNode(node, path);
}

TiledMap readTmx(const std::string& text, const std::string& path) {
    const pugi::xml_document doc = parse(text, path);
    const pugi::xml_node node = doc.child("map");
    if (!node) refuse(path, "not a Tiled map (no <map> element)");

    const std::string orientation = node.attribute("orientation").as_string("orthogonal");
    if (orientation != "orthogonal")
        refuse(path, "an " + orientation + " map (only orthogonal maps are supported)");
    if (node.attribute("infinite").as_int(0) != 0)
        refuse(path, "an infinite map (only maps of a fixed size are supported)");
    TiledMap map;
    map.cols = number(node, "width", path);
    map.rows = number(node, "height", path);
    map.tileW = number(node, "tilewidth", path);
    map.tileH = number(node, "tileheight", path);
    // Comes before any cell is read, so that cols * rows is multiplied and allocated only for
    // sizes that have passed.
    checkMapSize(map, path);

    std::vector<pugi::xml_node> tilesets, tileLayers;
    std::vector<std::string> otherLayers;
    // Elements with other names, such as the map's properties, are passed over and do not count as
    // layers.
    for (pugi::xml_node child : node.children()) {
        const std::string name = child.name();
        if (name == "tileset") tilesets.push_back(child);
        else if (name == "layer") tileLayers.push_back(child);
        else if (name == "objectgroup") otherLayers.push_back("an object layer");
        else if (name == "imagelayer") otherLayers.push_back("an image layer");
        else if (name == "group") otherLayers.push_back("a group layer");
    }
    checkLayerCounts(tilesets.size(), tileLayers.size(), otherLayers, path);

    // front() needs a non-empty vector, so this must stay behind the check of the counts.
    const pugi::xml_node ts = tilesets.front();
    const std::uint32_t firstId = number(ts, "firstgid", path);
    // An absent and an empty source both mean that the tileset is described inside the map.
    if (const char* source = ts.attribute("source").value(); *source)
        map.tileset = readTilesetFile(besideFile(path, source));
    else
        map.tileset = tilesetFromNode(ts, path);
    // Either assignment above replaces the whole tileset, so the map's first id has to be put in
    // afterwards.
    map.tileset.firstId = firstId;
    checkTileset(map, path);
    map.ids = layerIds(tileLayers.front(), map, path);
    return map;
}

}  // namespace pavmap
