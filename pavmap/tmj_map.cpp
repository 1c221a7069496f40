/*
 * Turns JSON text into a TiledMap or a TiledTileset and throws a Failure naming the file when
 * something in it cannot be taken. readTmj settles the map's kind and size first, sorts the
 * layers, then reads the tileset and last the cells, since each stage relies on what the one
 * before has established. A tileset held in the map goes straight to tilesetFromObject, one in a
 * file of its own goes through readTilesetFile. Numbers are read strictly, while text falls back
 * quietly when a member is absent or is no string.
 */
#include "pavmap/tmj_map.h"

#include <nlohmann/json.hpp>

#include <charconv>

#include "pavmap/failure.h"
#include "pavmap/layer_data.h"
#include "pavmap/map_export.h"

namespace pavmap {

namespace {

using nlohmann::json;

// Does not return, and the helpers count on it: number dereferences its iterator right after the
// branch that calls this.
[[noreturn]] void refuse(const std::string& where, const std::string& what) {
    throw Failure(where + ": " + what);
}

json parse(const std::string& text, const std::string& path) {
    // With exceptions turned off, a syntax error comes back as a discarded value, so it can be
    // reported as a Failure with the file's name and not as the library's own exception.
    json value = json::parse(text, nullptr, false);
    if (value.is_discarded()) refuse(path, "not well-formed JSON");
    // find gives end() on anything but an object, so a file holding just [] would otherwise look
    // like a map with its members left out.
    if (!value.is_object()) refuse(path, "not a JSON object");
    return value;
}

// Values such as -1, 5.0 and "5" are not stored as unsigned and fail the first test. The range
// test has to come before the narrowing get, which would turn 4294967297 into 1. The quoted value
// is cut to 20 characters because it may be a whole nested array.
std::uint32_t asNumber(const json& value, const std::string& what, const std::string& where) {
    if (!value.is_number_unsigned() || value.get<std::uint64_t>() > 0xffffffffu)
        refuse(where, what + " is " + value.dump().substr(0, 20) +
                          ", not a whole number from 0 to 4294967295");
    return value.get<std::uint32_t>();
}

// An unsigned member of `object`; `fallback` where it may be left out.
std::uint32_t number(const json& object, const char* name, const std::string& owner,
                     const std::string& where,
                     std::optional<std::uint32_t> fallback = std::nullopt) {
    const auto it = object.find(name);
    if (it == object.end()) {
        // The fallback stands for an absent member only; one that is present but null or of
        // another type is still refused by asNumber.
        if (fallback) return *fallback;
        refuse(where, owner + " has no \"" + name + "\"");
    }
    return asNumber(*it, owner + " \"" + name + "\"", where);
}

// A member of the wrong type counts as absent, so a caller that needs the text must test the
// result, as tilesetFromObject does with "image".
std::string text(const json& object, const char* name, const std::string& fallback = "") {
    const auto it = object.find(name);
    return it != object.end() && it->is_string() ? it->get<std::string>() : fallback;
}

Rgba colourKey(const std::string& text, const std::string& where) {
    const std::string digits = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    std::uint32_t rgb = 0;
    const auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), rgb, 16);
    // The length is tested besides the parse, which would also accept fff or eight digits with an
    // alpha. For #ff8000 rgb is 0xff8000, which gives red 255, green 128 and blue 0.
    if (error != std::errc() || stop != digits.data() + digits.size() || digits.size() != 6)
        refuse(where, "the image's transparent colour \"" + text + "\" is not six hex digits");
    return {std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb), 255};
}

TiledTileset tilesetFromObject(const json& object, const std::string& path) {
    TiledTileset t;
    t.where = path;
    const std::string owner = "the tileset";
    t.grid.tileW = number(object, "tilewidth", owner, path);
    t.grid.tileH = number(object, "tileheight", owner, path);
    t.grid.spacing = number(object, "spacing", owner, path, 0);
    t.grid.margin = number(object, "margin", owner, path, 0);
    // Kept apart from the value, since a missing member and a written 0 both leave columns at 0.
    t.hasColumns = object.contains("columns");
    t.grid.columns = number(object, "columns", owner, path, 0);
    t.hasCount = object.contains("tilecount");
    t.grid.count = number(object, "tilecount", owner, path, 0);
    const std::string image = text(object, "image");
    if (image.empty())
        refuse(path, "the tileset \"" + text(object, "name") +
                         "\" has no image of its own (tilesets of separate images are not supported)");
    t.image = besideFile(path, image);
    if (object.contains("transparentcolor"))
        t.colourKey = colourKey(text(object, "transparentcolor"), path);
    // Without such a property ownTiles stays unset and tilTiles gives grid.count. If the name
    // occurs twice, the last one wins.
    if (const auto properties = object.find("properties");
        properties != object.end() && properties->is_array())
        for (const json& property : *properties)
            if (property.is_object() && text(property, "name") == tilCountProperty)
                t.ownTiles = number(property, "value", std::string("the property ") +
                                                           tilCountProperty, path);
    return t;
}

std::vector<std::uint32_t> layerIds(const json& layer, const TiledMap& map,
                                    const std::string& path) {
    const std::string where = path + ": layer \"" + text(layer, "name") + "\"";
    const std::uint32_t w = number(layer, "width", "the layer", where, map.cols);
    const std::uint32_t h = number(layer, "height", "the layer", where, map.rows);
    if (w != map.cols || h != map.rows)
        refuse(where, "it is " + std::to_string(w) + " x " + std::to_string(h) + " cells, the map " +
                          std::to_string(map.cols) + " x " + std::to_string(map.rows));
    // Tested ahead of "data", so that a layer holding only chunks is refused for that reason and
    // not for missing data.
    if (layer.contains("chunks")) refuse(where, "its data comes in chunks, as an infinite map's does");
    const auto data = layer.find("data");
    if (data == layer.end()) refuse(where, "it has no \"data\"");
    const std::size_t cells = std::size_t(map.cols) * map.rows;
    const std::string encoding = text(layer, "encoding", "csv");
    if (encoding == "base64") {
        if (!data->is_string()) refuse(where, "its base64 data is not a string");
        return base64Ids(data->get_ref<const std::string&>(), text(layer, "compression"), cells,
                         where);
    }
    if (encoding != "csv")
        refuse(where, "unknown layer data encoding \"" + encoding + "\" (csv and base64 are supported)");
    if (!data->is_array()) refuse(where, "its data is not an array of tile ids");
    // The loop below indexes the array without a bounds check, so the sizes must agree before it
    // starts.
    if (data->size() != cells)
        refuse(where, "the layer data holds " + std::to_string(data->size()) +
                          " cells, the layer has " + std::to_string(cells));
    std::vector<std::uint32_t> ids(cells);
    // Flip flags sit in the top four bits and pass through here unchanged: 2147483649 is
    // 0x80000001, id 1 with a flag. Refusing them is left to worldCells.
    for (std::size_t k = 0; k < cells; ++k)
        ids[k] = asNumber((*data)[k], "cell " + std::to_string(k) + " of the layer data", where);
    return ids;
}

}  // namespace

// firstId keeps its default of 1, because that number belongs to the map using the tileset;
// readTmj fills it in.
TiledTileset tilesetFromTsj(const std::string& text, const std::string& path) {
    return tilesetFromObject(parse(text, path), path);
}

TiledMap readTmj(const std::string& source, const std::string& path) {
    const json root = parse(source, path);
    if (const std::string type = text(root, "type", "map"); type != "map")
        refuse(path, "a JSON file of type \"" + type + "\", not a Tiled map");
    const std::string orientation = text(root, "orientation", "orthogonal");
    if (orientation != "orthogonal")
        refuse(path, "an " + orientation + " map (only orthogonal maps are supported)");
    // false, or 0 as some writers put it, for a map of a fixed size.
    if (const auto infinite = root.find("infinite");
        infinite != root.end() && *infinite != false && *infinite != 0)
        refuse(path, "an infinite map (only maps of a fixed size are supported)");
    TiledMap map;
    const std::string owner = "the map";
    map.cols = number(root, "width", owner, path);
    map.rows = number(root, "height", owner, path);
    map.tileW = number(root, "tilewidth", owner, path);
    map.tileH = number(root, "tileheight", owner, path);
    checkMapSize(map, path);

    const auto layers = root.find("layers");
    const auto tilesets = root.find("tilesets");
    if (layers == root.end() || !layers->is_array()) refuse(path, "the map has no \"layers\" array");
    if (tilesets == root.end() || !tilesets->is_array())
        refuse(path, "the map has no \"tilesets\" array");
    // These point into root, which must stay alive and unchanged until the layer has been read.
    std::vector<const json*> tileLayers;
    std::vector<std::string> otherLayers;
    for (const json& layer : *layers) {
        // An entry that is no object gets the type "" and ends up among the unknown layers, so it
        // is counted and not skipped.
        const std::string type = layer.is_object() ? text(layer, "type") : "";
        if (type == "tilelayer") tileLayers.push_back(&layer);
        else if (type == "objectgroup") otherLayers.push_back("an object layer");
        else if (type == "imagelayer") otherLayers.push_back("an image layer");
        else if (type == "group") otherLayers.push_back("a group layer");
        else otherLayers.push_back("a layer of unknown type \"" + type + "\"");
    }
    checkLayerCounts(tilesets->size(), tileLayers.size(), otherLayers, path);

    // front() needs a non-empty array, which is why the counts are checked first.
    const json& ts = tilesets->front();
    if (!ts.is_object()) refuse(path, "the map's tileset is not a JSON object");
    const std::uint32_t firstId = number(ts, "firstgid", "the tileset", path);
    if (const std::string source = text(ts, "source"); !source.empty())
        map.tileset = readTilesetFile(besideFile(path, source));
    else
        map.tileset = tilesetFromObject(ts, path);
    // Set after the assignment above, which replaces the whole tileset and with it firstId. With a
    // firstgid of 5, id 5 is the tileset's tile 0; left at 1, it would be taken for tile 4.
    map.tileset.firstId = firstId;
    checkTileset(map, path);
    map.ids = layerIds(*tileLayers.front(), map, path);
    return map;
}

}  // namespace pavmap
