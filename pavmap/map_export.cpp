/*
 * Writes one world as Tiled map text, in XML through pugixml or in JSON through nlohmann. Both
 * writers take the same ExportedMap, number the cells with gid() and describe one layer and one
 * embedded tileset, so the two have to be kept in step. map.cells must point to cols * rows cells:
 * the XML path indexes it by row and column, the JSON path by the vector's own size. Names are
 * made valid UTF-8 one by one for XML, but in the final dump for JSON.
 */
#include "pavmap/map_export.h"

#include <sstream>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "pavmap/cell_counts.h"

namespace pavmap {

namespace {

// The Tiled map format version whose attributes are written here.
constexpr const char* formatVersion = "1.8";

// Id 0 means no tile in Tiled, so the other cells move up by one: cell 0 becomes 1 and cell 41
// becomes 42.
std::uint32_t gid(std::uint8_t cell) { return cell == emptyCell ? 0 : cell + 1u; }

std::string csv(const ExportedMap& map) {
    std::string text = "\n";
    // An id is at most 256, so with its comma it takes at most four bytes, and each row adds a
    // line break. The line break at the start fits in the place of the comma that the last cell
    // goes without.
    text.reserve(map.cells->size() * 4 + map.rows);
    for (std::uint32_t r = 0; r < map.rows; ++r) {
        for (std::uint32_t c = 0; c < map.cols; ++c) {
            text += std::to_string(gid((*map.cells)[r * map.cols + c]));
            if (c + 1 < map.cols || r + 1 < map.rows) text += ',';
        }
        text += '\n';
    }
    return text;
}

}  // namespace

std::string validUtf8(const std::string& bytes) {
    // nlohmann's replacing dump does the decoding; the quotes it adds go.
    const std::string quoted =
        nlohmann::json(bytes).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // Parsing does more than drop the quotes: it also undoes the escapes that dump writes for
    // quotes, backslashes and control characters.
    return nlohmann::json::parse(quoted).get<std::string>();
}

std::string tmxText(const ExportedMap& map) {
    pugi::xml_document doc;
    auto declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";

    auto root = doc.append_child("map");
    root.append_attribute("version") = formatVersion;
    root.append_attribute("orientation") = "orthogonal";
    root.append_attribute("renderorder") = "right-down";
    root.append_attribute("width") = map.cols;
    root.append_attribute("height") = map.rows;
    root.append_attribute("tilewidth") = map.tileW;
    root.append_attribute("tileheight") = map.tileH;
    root.append_attribute("infinite") = 0;
    // The layer below takes id 1 and the map has no objects, so these are the next free ids.
    root.append_attribute("nextlayerid") = 2;
    root.append_attribute("nextobjectid") = 1;
    if (!map.tileSetName.empty()) {
        auto named = root.append_child("properties").append_child("property");
        named.append_attribute("name") = tilTileSetProperty;
        named.append_attribute("value") = validUtf8(map.tileSetName).c_str();
    }

    auto tileset = root.append_child("tileset");
    // This must agree with gid(): Tiled subtracts firstgid from an id to find the tile, which
    // gives the cell's number back.
    tileset.append_attribute("firstgid") = 1;
    tileset.append_attribute("name") = validUtf8(map.tilesetName).c_str();
    tileset.append_attribute("tilewidth") = map.tileW;
    tileset.append_attribute("tileheight") = map.tileH;
    tileset.append_attribute("tilecount") = map.tileCount;
    tileset.append_attribute("columns") = map.columns();
    auto property = tileset.append_child("properties").append_child("property");
    property.append_attribute("name") = tilCountProperty;
    property.append_attribute("type") = "int";
    property.append_attribute("value") = map.tilTiles;
    auto image = tileset.append_child("image");
    image.append_attribute("source") = validUtf8(map.image).c_str();
    image.append_attribute("width") = map.imageWidth();
    image.append_attribute("height") = map.imageHeight();

    auto layer = root.append_child("layer");
    layer.append_attribute("id") = 1;
    layer.append_attribute("name") = validUtf8(map.layerName).c_str();
    layer.append_attribute("width") = map.cols;
    layer.append_attribute("height") = map.rows;
    auto data = layer.append_child("data");
    data.append_attribute("encoding") = "csv";
    data.append_child(pugi::node_pcdata).set_value(csv(map).c_str());

    std::ostringstream out;
    doc.save(out, " ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

std::string tmjText(const ExportedMap& map) {
    std::vector<std::uint32_t> data(map.cells->size());
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = gid((*map.cells)[i]);

    nlohmann::ordered_json tileset = {
        {"firstgid", 1},
        {"name", map.tilesetName},
        {"tilewidth", map.tileW},
        {"tileheight", map.tileH},
        {"tilecount", map.tileCount},
        {"columns", map.columns()},
        {"image", map.image},
        {"imagewidth", map.imageWidth()},
        {"imageheight", map.imageHeight()},
        {"margin", 0},
        {"spacing", 0},
    };
    // The outer braces make an array of one object, the form Tiled's JSON has for properties. With
    // one level fewer, nlohmann would read the three pairs as a plain object.
    tileset["properties"] = {{{"name", tilCountProperty}, {"type", "int"}, {"value", map.tilTiles}}};

    nlohmann::ordered_json out = {
        {"type", "map"},
        {"version", formatVersion},
        {"orientation", "orthogonal"},
        {"renderorder", "right-down"},
        {"width", map.cols},
        {"height", map.rows},
        {"tilewidth", map.tileW},
        {"tileheight", map.tileH},
        {"infinite", false},
        {"nextlayerid", 2},
        {"nextobjectid", 1},
        {"layers",
         {{{"id", 1},
           {"name", map.layerName},
           {"type", "tilelayer"},
           {"x", 0},
           {"y", 0},
           {"width", map.cols},
           {"height", map.rows},
           {"opacity", 1},
           {"visible", true},
           {"data", data}}}},
        {"tilesets", {tileset}},
    };
    if (!map.tileSetName.empty())
        out["properties"] = {
            {{"name", tilTileSetProperty}, {"type", "string"}, {"value", map.tileSetName}}};
    return out.dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace pavmap
