/*
 * Turns TMX and TSX text into TiledMap and TiledTileset values, and an ExportedMap back into such
 * text. Reading goes through parse, which bounds the size and nesting of the tree before it is
 * walked; readTmx then checks the map's head, gathers its layers, settles the tileset, inline or
 * from its own file, and decodes the cells last. The pugixml handles passed between the helpers
 * point into the xml_document held by the reading function and must not outlive it. Writing starts
 * from declared, shares describeTileset between map and tileset file, and ends in documentText.
 * Input that doesn't fit ends in a Failure.
 */
#include "pavmap/tiled/tmx_map.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <cstring>
#include <sstream>

#include "pavmap/files/failure.h"
#include "pavmap/tiled/layer_data.h"

namespace pavmap {

namespace {

// Must not return: callers go straight on after it, as number does to reading an attribute it has
// just found missing.
[[noreturn]] void refuse(const std::string& where, const std::string& what) {
    throw Failure(where + ": " + what);
}

std::string tag(pugi::xml_node node) { return "<" + std::string(node.name()) + ">"; }

// An unsigned attribute; `fallback` where it may be left out.
std::uint32_t number(pugi::xml_node node, const char* name, const std::string& where,
                     std::optional<std::uint32_t> fallback = std::nullopt) {
    const pugi::xml_attribute attribute = node.attribute(name);
    // The fallback covers a missing attribute only. One that is present but empty goes on to the
    // parse below and is refused there.
    if (!attribute) {
        if (fallback) return *fallback;
        refuse(where, tag(node) + " has no " + name);
    }
    const char* text = attribute.value();
    const char* end = text + std::strlen(text);
    std::uint32_t value = 0;
    const auto [stop, error] = std::from_chars(text, end, value);
    // from_chars takes neither a sign nor leading space here and stops at the first other
    // character. So "-1" and " 5" give an error, "12px" yields 12 but leaves `stop` short of
    // `end`, and "4294967296" is reported as out of range.
    if (error != std::errc() || stop != end || text == end)
        refuse(where, tag(node) + " " + name + " is \"" + std::string(text).substr(0, 20) +
                          "\", not a whole number from 0 to 4294967295");
    return value;
}

// Tiled's colour key: six hex digits, with or without a leading '#'.
Rgba colourKey(const char* text, const std::string& where) {
    const char* digits = text[0] == '#' ? text + 1 : text;
    std::uint32_t rgb = 0;
    const char* end = digits + std::strlen(digits);
    const auto [stop, error] = std::from_chars(digits, end, rgb, 16);
    // The length test refuses short and long forms that parse well as hex, such as "fff" or the
    // eight digits of a colour with alpha.
    if (error != std::errc() || stop != end || end - digits != 6)
        refuse(where, "the image's transparent colour " + quoted(text) + " is not six hex digits");
    // The casts keep the low eight bits: "#FF8000" gives 255 from the top byte, then 0xFF80 cut to
    // 128, then 0.
    return {std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb), 255};
}

// Serves both a <tileset> inside a map and the root of a .tsx file. `path` is the file that holds
// the node, so messages and the image's folder follow that file, not necessarily the map. firstId
// is not set here, as it belongs to the map; readTmx fills it in.
TiledTileset tilesetFromNode(pugi::xml_node node, const std::string& path) {
    TiledTileset t;
    t.where = path;
    t.grid.tileW = number(node, "tilewidth", path);
    t.grid.tileH = number(node, "tileheight", path);
    t.grid.spacing = number(node, "spacing", path, 0);
    t.grid.margin = number(node, "margin", path, 0);
    // Records that the attribute was there, since number gives 0 for a missing one too.
    // checkTileset refuses an explicit 0 columns for a tileset with tiles but lets a missing count
    // of columns pass; hasCount below serves the same purpose.
    t.hasColumns = bool(node.attribute("columns"));
    t.grid.columns = number(node, "columns", path, 0);
    t.hasCount = bool(node.attribute("tilecount"));
    t.grid.count = number(node, "tilecount", path, 0);
    const pugi::xml_node image = node.child("image");
    const char* source = image.attribute("source").value();
    // On a missing <image> pugixml hands back null handles whose value is an empty string, so
    // `source` can be dereferenced even then.
    if (!image || *source == 0)
        refuse(path, "the tileset " + quoted(node.attribute("name").value()) +
                         " has no image of its own (tilesets of separate images are not supported)");
    t.image = besideFile(path, source);
    if (const pugi::xml_attribute trans = image.attribute("trans"))
        t.colourKey = colourKey(trans.value(), path);
    // The property that describeTileset writes. Where it is absent ownTiles stays unset; where it
    // is present its value must be a whole number.
    const pugi::xml_node own =
        node.child("properties").find_child_by_attribute("property", "name", tilCountProperty);
    if (own) t.ownTiles = number(own, "value", path);
    for (const pugi::xml_node tile : node.children("tile")) {
        const pugi::xml_node mark =
            tile.child("properties").find_child_by_attribute("property", "name", paddingProperty);
        // Only the exact text "true" marks a tile as padding, and only a marked tile needs an id
        // that parses.
        if (mark && std::strcmp(mark.attribute("value").value(), "true") == 0)
            t.padding.push_back(number(tile, "id", path));
    }
    return t;
}

// How deeply the elements of `root` nest, walked without recursion.
std::size_t nesting(pugi::xml_node root) {
    pugi::xml_node node = root.first_child();
    if (!node) return 0;
    // `depth` is the level of `node`, with the children of `root` at 1. Text nodes count as well:
    // for a map holding a layer holding data with CSV text, the levels are 1, 2, 3 and 4, so the
    // result is 4.
    std::size_t depth = 1, deepest = 1;
    for (;;) {
        deepest = std::max(deepest, depth);
        if (node.first_child()) {
            node = node.first_child();
            ++depth;
            continue;
        }
        // Climbs from a finished branch to the nearest ancestor with a sibling still to visit. The
        // test against `root` has to come before the loop asks for a sibling again, or the walk
        // would leave the subtree.
        while (!node.next_sibling()) {
            node = node.parent();
            --depth;
            if (node == root) return deepest;
        }
        node = node.next_sibling();
    }
}

// Both limits guard later work: the count of '<' caps the nodes before pugixml allocates any, and
// the nesting check must pass before collectLayers recurses. Closing tags count too, so <a></a>
// adds two.
void parse(pugi::xml_document& doc, const std::string& text, const std::string& path) {
    // Every element, comment or instruction starts with a '<', which no
    // attribute value of well-formed XML holds.
    if (std::size_t(std::count(text.begin(), text.end(), '<')) > maxItems)
        refuse(path, "holds more than " + std::to_string(maxItems) +
                         " XML elements, far more than a Tiled map");
    // load_buffer parses a copy of its own, so the document does not depend on `text` afterwards.
    const pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size());
    if (!result)
        refuse(path, std::string("not well-formed XML: ") + result.description() + " at byte " +
                         std::to_string(result.offset));
    // Measured with a loop, because a recursive measure would itself use up the stack on the input
    // it is meant to refuse.
    if (nesting(doc) > maxNesting)
        refuse(path, "its XML elements nest more than " + std::to_string(maxNesting) +
                         " deep, far more than a Tiled map's");
}

// What a <group> does to the layers in it.
LayerGroup groupLook(pugi::xml_node group) {
    LayerGroup g;
    g.name = group.attribute("name").value();
    // The defaults passed here are the values that change nothing: no offset, full opacity,
    // visible. A group that lacks these attributes therefore counts as neither moved, translucent
    // nor hidden.
    g.offset = group.attribute("offsetx").as_double(0) != 0 ||
               group.attribute("offsety").as_double(0) != 0;
    g.translucent = group.attribute("opacity").as_double(1) < 1;
    g.hidden = group.attribute("visible").as_int(1) == 0;
    g.tinted = tintChanges(group.attribute("tintcolor").value());
    return g;
}

// The map's layers, those in groups included; `groups` are the groups
// around the first tile layer found. The depth is bounded by parse.
struct Layers {
    // Handles into the document, in document order; readTmx uses the first one once the counts are
    // checked.
    std::vector<pugi::xml_node> tiles;
    // Ready-made phrases such as "an object layer", which checkLayerCounts puts into its message
    // as they are.
    std::vector<std::string> others;
    std::vector<LayerGroup> groups;
};

// `around` works as a stack of the groups enclosing `parent`, outermost first, and is the same on
// return as on entry. Children with other names, such as tilesets and properties, are passed over.
void collectLayers(pugi::xml_node parent, std::vector<LayerGroup>& around, Layers& layers) {
    for (pugi::xml_node child : parent.children()) {
        const std::string name = child.name();
        if (name == "layer") {
            // Has to run before the push_back below, which ends the state "none found yet". For a
            // layer in group B inside group A the copy is {A, B}; for a layer outside any group it
            // is empty.
            if (layers.tiles.empty()) layers.groups = around;
            layers.tiles.push_back(child);
        } else if (name == "objectgroup") {
            layers.others.push_back("an object layer");
        } else if (name == "imagelayer") {
            layers.others.push_back("an image layer");
        } else if (name == "group") {
            around.push_back(groupLook(child));
            collectLayers(child, around, layers);
            around.pop_back();
        }
    }
}

// Gives one id for each cell, row by row, still with the map's numbering and any flip bits;
// worldCells turns them into tile numbers. Expects map.cols and map.rows to have passed
// checkMapSize, since they decide how many cells the decoders are asked for.
std::vector<std::uint32_t> layerIds(pugi::xml_node layer, const TiledMap& map,
                                    const std::string& path) {
    const std::string where = path + ": layer " + quoted(layer.attribute("name").value());
    // A layer without a size of its own takes the map's, so only a size that is stated and differs
    // is refused.
    const std::uint32_t w = number(layer, "width", where, map.cols);
    const std::uint32_t h = number(layer, "height", where, map.rows);
    if (w != map.cols || h != map.rows)
        refuse(where, "it is " + std::to_string(w) + " x " + std::to_string(h) + " cells, the map " +
                          std::to_string(map.cols) + " x " + std::to_string(map.rows));
    const pugi::xml_node data = layer.child("data");
    if (!data) refuse(where, "it has no <data>");
    if (data.child("chunk")) refuse(where, "its data comes in chunks, as an infinite map's does");
    // Widened before multiplying, so that the product is not formed in 32 bits.
    const std::size_t cells = std::size_t(map.cols) * map.rows;
    const std::string encoding = data.attribute("encoding").value();
    if (encoding == "csv") return csvIds(data.text().get(), cells, where);
    if (encoding == "base64")
        return base64Ids(data.text().get(), data.attribute("compression").value(), cells, where);
    if (!encoding.empty())
        refuse(where, "unknown layer data encoding " + quoted(encoding) + " (csv and base64 are supported)");
    // No encoding: one <tile> element a cell.
    std::vector<std::uint32_t> ids;
    for (pugi::xml_node tile : data.children("tile")) {
        // Tested before adding, so the vector never grows past the map's size, however many
        // elements follow.
        if (ids.size() == cells) refuse(where, "the layer data holds more than " + std::to_string(cells) + " cells");
        // A <tile> without a gid is an empty cell, id 0.
        ids.push_back(number(tile, "gid", where, 0));
    }
    if (ids.size() != cells)
        refuse(where, "the layer data holds " + std::to_string(ids.size()) + " cells, the layer has " +
                          std::to_string(cells));
    return ids;
}

// The layer's ids as CSV text, a row of cells a line.
std::string csv(const ExportedMap& map) {
    std::string text = "\n";
    // Room for three digits and a comma a cell and a line break a row. The last cell's missing
    // comma makes up for the leading line break, so ids of three digits fill it exactly; longer
    // ones merely make the string grow.
    text.reserve(map.cells->size() * 4 + map.rows);
    for (std::uint32_t r = 0; r < map.rows; ++r) {
        for (std::uint32_t c = 0; c < map.cols; ++c) {
            text += std::to_string(gidOf((*map.cells)[r * map.cols + c]));
            // A comma follows each id but the very last, also at the end of a row: ids 1 to 4 in a
            // map of 2 x 2 give "1,2," and then "3,4".
            if (c + 1 < map.cols || r + 1 < map.rows) text += ',';
        }
        text += '\n';
    }
    return text;
}

// The tileset's name, tiles, properties and image, after the attributes
// that tell where it stands.
void describeTileset(pugi::xml_node tileset, const ExportedMap& map) {
    // Attributes come out in the order they are appended, so the callers add firstgid or version
    // before calling. pugixml copies the strings it is given, which lets the temporary from
    // validUtf8 die at the end of the statement.
    tileset.append_attribute("name") = validUtf8(map.tilesetName).c_str();
    tileset.append_attribute("tilewidth") = map.tileW;
    tileset.append_attribute("tileheight") = map.tileH;
    tileset.append_attribute("tilecount") = map.tileCount;
    tileset.append_attribute("columns") = map.columns();
    auto property = tileset.append_child("properties").append_child("property");
    property.append_attribute("name") = tilCountProperty;
    property.append_attribute("type") = "int";
    // tilesetFromNode reads this back into ownTiles, so the count survives a round trip even where
    // tilecount is larger.
    property.append_attribute("value") = map.tilTiles;
    auto image = tileset.append_child("image");
    image.append_attribute("source") = validUtf8(map.image).c_str();
    image.append_attribute("width") = map.imageWidth();
    image.append_attribute("height") = map.imageHeight();
}

// The document's text, in Tiled's indentation.
std::string documentText(const pugi::xml_document& doc) {
    std::ostringstream out;
    doc.save(out, " ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

// With a declaration in the document, save writes this one instead of its own, which would not
// name the encoding.
pugi::xml_document declared() {
    pugi::xml_document doc;
    auto declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    return doc;
}

}  // namespace

TiledTileset tilesetFromTsx(const std::string& text, const std::string& path) {
    pugi::xml_document doc;
    parse(doc, text, path);
    const pugi::xml_node node = doc.child("tileset");
    if (!node) refuse(path, "not a Tiled tileset (no <tileset> element)");
    return tilesetFromNode(node, path);
}

TiledMap readTmx(const std::string& text, const std::string& path) {
    pugi::xml_document doc;
    parse(doc, text, path);
    const pugi::xml_node node = doc.child("map");
    if (!node) refuse(path, "not a Tiled map (no <map> element)");

    // A map that leaves the attribute out counts as orthogonal.
    const std::string orientation = node.attribute("orientation").as_string("orthogonal");
    if (orientation != "orthogonal") refuse(path, orientationRefusal(orientation));
    if (node.attribute("infinite").as_int(0) != 0)
        refuse(path, "an infinite map (only maps of a fixed size are supported)");
    TiledMap map;
    map.cols = number(node, "width", path);
    map.rows = number(node, "height", path);
    map.tileW = number(node, "tilewidth", path);
    map.tileH = number(node, "tileheight", path);
    // Comes before the layers are read, because layerIds sizes its work by cols and rows.
    checkMapSize(map, path);
    // Lookups on a missing node give null handles, so a map without the property ends up with an
    // empty tilName rather than an error. tmxText likewise leaves the property out when the name
    // is empty.
    map.tilName = node.child("properties")
                          .find_child_by_attribute("property", "name", tilTileSetProperty)
                          .attribute("value")
                          .value();

    const auto tilesets = node.children("tileset");
    Layers layers;
    std::vector<LayerGroup> around;
    collectLayers(node, around, layers);
    checkLayerCounts(std::size_t(std::distance(tilesets.begin(), tilesets.end())),
                     layers.tiles.size(), layers.others, layers.groups, path);

    // Taking the first tileset here and the first tile layer below requires one of each, so both
    // must stay after checkLayerCounts.
    const pugi::xml_node ts = *tilesets.begin();
    const std::uint32_t firstId = number(ts, "firstgid", path);
    // A tileset with a source lives in its own file, and its path is taken from the map's folder.
    // The image inside is then found from the tileset file's folder.
    if (const char* source = ts.attribute("source").value(); *source)
        map.tileset = readTilesetFile(besideFile(path, source));
    else
        map.tileset = tilesetFromNode(ts, path);
    // Set after the assignment above, which replaces the whole tileset and would wipe it out.
    map.tileset.firstId = firstId;
    checkTileset(map, path);
    map.ids = layerIds(layers.tiles.front(), map, path);
    return map;
}

std::string tmxText(const ExportedMap& map) {
    pugi::xml_document doc = declared();

    auto root = doc.append_child("map");
    root.append_attribute("version") = tiledFormatVersion;
    root.append_attribute("orientation") = "orthogonal";
    root.append_attribute("renderorder") = "right-down";
    root.append_attribute("width") = map.cols;
    root.append_attribute("height") = map.rows;
    root.append_attribute("tilewidth") = map.tileW;
    root.append_attribute("tileheight") = map.tileH;
    root.append_attribute("infinite") = 0;
    // One above the id of the single layer written below.
    root.append_attribute("nextlayerid") = 2;
    root.append_attribute("nextobjectid") = 1;
    if (!map.tilName.empty()) {
        auto named = root.append_child("properties").append_child("property");
        named.append_attribute("name") = tilTileSetProperty;
        named.append_attribute("value") = validUtf8(map.tilName).c_str();
    }

    auto tileset = root.append_child("tileset");
    tileset.append_attribute("firstgid") = 1;
    // With no tilesetFile the tileset is written inline; otherwise the map only points to the
    // file, whose content comes from tsxText.
    if (map.tilesetFile.empty())
        describeTileset(tileset, map);
    else
        tileset.append_attribute("source") = validUtf8(map.tilesetFile).c_str();

    auto layer = root.append_child("layer");
    layer.append_attribute("id") = 1;
    layer.append_attribute("name") = validUtf8(map.layerName).c_str();
    layer.append_attribute("width") = map.cols;
    layer.append_attribute("height") = map.rows;
    auto data = layer.append_child("data");
    data.append_attribute("encoding") = "csv";
    data.append_child(pugi::node_pcdata).set_value(csv(map).c_str());

    return documentText(doc);
}

// Carries no firstgid: that number belongs to the map that refers to the file.
std::string tsxText(const ExportedMap& map) {
    pugi::xml_document doc = declared();
    auto tileset = doc.append_child("tileset");
    tileset.append_attribute("version") = tiledFormatVersion;
    describeTileset(tileset, map);
    return documentText(doc);
}

}  // namespace pavmap
