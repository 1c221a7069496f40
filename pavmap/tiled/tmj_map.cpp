/*
 * Reads Tiled's JSON maps and tilesets into the shared structures, and writes an exported world in
 * the same notation. Reading goes over the text twice: Measure bounds its nesting and its number
 * of values, then the library builds the tree that the other functions walk. readTmj checks the
 * map's size before it gathers the layers, and the layer counts before it takes the one tileset
 * and the one layer. Writing builds an ordered tree, so members come out in the order they were
 * added, and ends in jsonText.
 */
#include "pavmap/tiled/tmj_map.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "pavmap/files/failure.h"
#include "pavmap/tiled/layer_data.h"

namespace pavmap {

namespace {

using nlohmann::json;

// Callers rely on this not returning: `number`, for one, dereferences its iterator right after the
// refusal of a missing member.
[[noreturn]] void refuse(const std::string& where, const std::string& what) {
    throw Failure(where + ": " + what);
}

// A first pass over the text that builds nothing: it finds whether the JSON
// is well-formed, how deeply it nests and how many values it holds, so that
// the file is refused before a tree of it is built. The library's own parser
// keeps its nesting in a stack of its own, not in recursion.
class Measure : public nlohmann::json_sax<json> {
public:
    // `values` counts objects and arrays as well as what they hold, but not the keys.
    std::size_t deepest = 0, values = 0;

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool string(string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override { return open(); }
    bool key(string_t&) override { return true; }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string& token,
                     const nlohmann::detail::exception& error) override {
        if (error.id == 406) tooLarge = token;  // a number past what a double holds
        // The parse ends here, and sax_parse returns false.
        return false;
    }
    std::string tooLarge;

private:
    std::size_t depth_ = 0;

    // Returning false stops the parser, so at most one value past the limit is counted, and that
    // one tells `parse` why it stopped.
    bool value() { return ++values <= maxItems; }
    bool open() {
        // The depth is recorded before it is tested: a 257th level leaves `deepest` at 257, which
        // `parse` reads as nested too deeply.
        deepest = std::max(deepest, ++depth_);
        return depth_ <= maxNesting && value();
    }
    bool close() {
        --depth_;
        return true;
    }
};

// Gives the tree of a JSON text whose root is an object, or refuses the file. The limits set here
// are what bound the recursion of collectLayers and the size of the tree.
json parse(const std::string& text, const std::string& path) {
    Measure measure;
    const bool wellFormed = json::sax_parse(text, &measure);
    // A limit that stops the parser also makes `wellFormed` false, so the particular reasons are
    // tested before the general one.
    if (measure.deepest > maxNesting)
        refuse(path, "its JSON values nest more than " + std::to_string(maxNesting) +
                         " deep, far more than a Tiled map's");
    if (measure.values > maxItems)
        refuse(path, "holds more than " + std::to_string(maxItems) +
                         " JSON values, far more than a Tiled map");
    if (!measure.tooLarge.empty())
        refuse(path, "holds the number " + shownText(measure.tooLarge, 32) +
                         ", larger than any number can be read (a map's are at most 4294967295)");
    if (!wellFormed) refuse(path, "not well-formed JSON");
    // With exceptions off, a failed parse gives a discarded value, which the next test turns into
    // a Failure with the file's path.
    json value = json::parse(text, nullptr, false);
    if (value.is_discarded()) refuse(path, "not well-formed JSON");
    if (!value.is_object()) refuse(path, "not a JSON object");
    return value;
}

// A value as a message shows it: numbers and words as written, strings by a
// short prefix, and a structure only by its kind, never spelled out.
std::string shown(const json& value) {
    switch (value.type()) {
    case json::value_t::object: return "an object";
    case json::value_t::array: return "an array";
    case json::value_t::string: return quoted(value.get_ref<const std::string&>());
    case json::value_t::binary: return "binary data";
    case json::value_t::discarded: return "nothing";
    default: return value.dump();  // null, true, false or a number: short
    }
}

// Takes the plain unsigned numbers directly and sends the rest through a double. So 5000000000 and
// -3 fail the first test and are refused by numberProblem with the right reason, while 30.0 passes
// it and becomes 30.
std::uint32_t asNumber(const json& value, const std::string& what, const std::string& where) {
    if (value.is_number_unsigned() && value.get<std::uint64_t>() <= 0xffffffffu)
        return value.get<std::uint32_t>();
    if (!value.is_number()) refuse(where, what + " is " + shown(value) + ", not a number");
    // A whole number written as 30.0, 3e1 or -0 is that number.
    const double number = value.get<double>();
    if (const std::string problem = numberProblem(number, shown(value)); !problem.empty())
        refuse(where, what + " " + problem);
    // The cast is exact, as numberProblem has let through whole numbers from 0 to 4294967295.
    return std::uint32_t(number);
}

// An unsigned member of `object`; `fallback` where it may be left out.
std::uint32_t number(const json& object, const char* name, const std::string& owner,
                     const std::string& where,
                     std::optional<std::uint32_t> fallback = std::nullopt) {
    // The fallback is for a member that is absent. One that is present but no whole number, null
    // included, is still refused by asNumber.
    const auto it = object.find(name);
    if (it == object.end()) {
        if (fallback) return *fallback;
        refuse(where, owner + " has no \"" + name + "\"");
    }
    return asNumber(*it, owner + " \"" + name + "\"", where);
}

// More lenient than `number`: a member that is not a string counts as absent and gives the
// fallback. Callers that need the text test for the empty string themselves.
std::string text(const json& object, const char* name, const std::string& fallback = "") {
    const auto it = object.find(name);
    return it != object.end() && it->is_string() ? it->get<std::string>() : fallback;
}

Rgba colourKey(const std::string& text, const std::string& where) {
    const std::string digits = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    std::uint32_t rgb = 0;
    const auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), rgb, 16);
    // All three tests are needed: from_chars stops at the first character that is no hex digit and
    // would accept "fff" or eight digits. "#ff00ff" passes and becomes 255, 0, 255.
    if (error != std::errc() || stop != digits.data() + digits.size() || digits.size() != 6)
        refuse(where, "the image's transparent colour " + quoted(text) + " is not six hex digits");
    return {std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb), 255};
}

// Serves a tileset embedded in a map and one in a file of its own; `path` is the file that holds
// it. firstId keeps its default, because the number belongs to the map, and readTmj fills it in.
TiledTileset tilesetFromObject(const json& object, const std::string& path) {
    TiledTileset t;
    t.where = path;
    const std::string owner = "the tileset";
    t.grid.tileW = number(object, "tilewidth", owner, path);
    t.grid.tileH = number(object, "tileheight", owner, path);
    t.grid.spacing = number(object, "spacing", owner, path, 0);
    t.grid.margin = number(object, "margin", owner, path, 0);
    // Presence is noted apart from the value, since a written 0 and a member left out both read as
    // 0. checkTileset refuses written columns of 0 where there are tiles, while a missing count is
    // worked out from the image.
    t.hasColumns = object.contains("columns");
    t.grid.columns = number(object, "columns", owner, path, 0);
    t.hasCount = object.contains("tilecount");
    t.grid.count = number(object, "tilecount", owner, path, 0);
    const std::string image = text(object, "image");
    if (image.empty())
        refuse(path, "the tileset " + quoted(text(object, "name")) +
                         " has no image of its own (tilesets of separate images are not supported)");
    // Taken from the folder of the tileset's own file, which for an external tileset may not be
    // the map's.
    t.image = besideFile(path, image);
    if (object.contains("transparentcolor"))
        t.colourKey = colourKey(text(object, "transparentcolor"), path);
    // Other properties are passed over. If the name occurs twice, the last value stands.
    if (const auto properties = object.find("properties");
        properties != object.end() && properties->is_array())
        for (const json& property : *properties)
            if (property.is_object() && text(property, "name") == tilCountProperty)
                t.ownTiles = number(property, "value", std::string("the property ") +
                                                           tilCountProperty, path);
    if (const auto tiles = object.find("tiles"); tiles != object.end() && tiles->is_array())
        for (const json& tile : *tiles) {
            const auto properties = tile.is_object() ? tile.find("properties") : tile.end();
            // Most data about single tiles has no bearing on the import, so an entry without a
            // properties array is skipped, not refused.
            if (!tile.is_object() || properties == tile.end() || !properties->is_array()) continue;
            for (const json& property : *properties) {
                if (!property.is_object() || text(property, "name") != paddingProperty) continue;
                const auto value = property.find("value");
                // The value has to be the JSON boolean true; 1 or "true" does not mark padding.
                // The tile's id is required at this point, though not for tiles without the mark.
                if (value != property.end() && value->is_boolean() && value->get<bool>())
                    t.padding.push_back(number(tile, "id", "a tile", path));
            }
        }
    return t;
}

// Gives the layer's global ids, row by row, exactly cols * rows of them. Flag bits stay in:
// 2147483649 is tile id 1 flipped horizontally, fits 32 bits and is left for worldCells to refuse.
std::vector<std::uint32_t> layerIds(const json& layer, const TiledMap& map,
                                    const std::string& path) {
    const std::string where = path + ": layer " + quoted(text(layer, "name"));
    // A layer may leave its size out and then has the map's; a size that differs is refused, as
    // the ids would fall into the wrong rows.
    const std::uint32_t w = number(layer, "width", "the layer", where, map.cols);
    const std::uint32_t h = number(layer, "height", "the layer", where, map.rows);
    if (w != map.cols || h != map.rows)
        refuse(where, "it is " + std::to_string(w) + " x " + std::to_string(h) + " cells, the map " +
                          std::to_string(map.cols) + " x " + std::to_string(map.rows));
    if (layer.contains("chunks")) refuse(where, "its data comes in chunks, as an infinite map's does");
    const auto data = layer.find("data");
    if (data == layer.end()) refuse(where, "it has no \"data\"");
    // checkMapSize has bounded this product, so the allocation below stays within what a world
    // holds.
    const std::size_t cells = std::size_t(map.cols) * map.rows;
    // A layer without an encoding holds a plain array of ids, which is handled as "csv".
    const std::string encoding = text(layer, "encoding", "csv");
    if (encoding == "base64") {
        if (!data->is_string()) refuse(where, "its base64 data is not a string");
        return base64Ids(data->get_ref<const std::string&>(), text(layer, "compression"), cells,
                         where);
    }
    if (encoding != "csv")
        refuse(where, "unknown layer data encoding " + quoted(encoding) + " (csv and base64 are supported)");
    if (!data->is_array()) refuse(where, "its data is not an array of tile ids");
    // Tested before the loop, which indexes the array up to `cells` and would run past the end of
    // a shorter one.
    if (data->size() != cells)
        refuse(where, "the layer data holds " + std::to_string(data->size()) +
                          " cells, the layer has " + std::to_string(cells));
    std::vector<std::uint32_t> ids(cells);
    for (std::size_t k = 0; k < cells; ++k)
        ids[k] = asNumber((*data)[k], "cell " + std::to_string(k) + " of the layer data", where);
    return ids;
}

// A number member that may be left out, as a double; 0 where it is no number.
double real(const json& object, const char* name, double fallback) {
    const auto it = object.find(name);
    if (it == object.end()) return fallback;
    return it->is_number() ? it->get<double>() : 0;
}

// What a group layer does to the layers in it.
LayerGroup groupLook(const json& group) {
    LayerGroup g;
    g.name = text(group, "name");
    g.offset = real(group, "offsetx", 0) != 0 || real(group, "offsety", 0) != 0;
    // An opacity that is not a number reads as 0 through `real`, so the group counts as
    // translucent; one left out is 1 and changes nothing.
    g.translucent = real(group, "opacity", 1) < 1;
    const auto visible = group.find("visible");
    // Both comparisons are needed, because the library does not treat false and 0 as equal.
    g.hidden = visible != group.end() && (*visible == false || *visible == 0);
    g.tinted = tintChanges(text(group, "tintcolor"));
    return g;
}

// The map's layers, those in groups included; `groups` are the groups
// around the first tile layer found. The depth is bounded by parse.
struct Layers {
    // These point into the parsed tree, which must outlive them; readTmj keeps `root` until it
    // returns.
    std::vector<const json*> tiles;
    std::vector<std::string> others;
    std::vector<LayerGroup> groups;
};

// Walks the layers depth first with `around` as a stack of the groups entered so far, the
// outermost first. For a tile layer in group B inside group A, `groups` becomes A, B.
void collectLayers(const json& list, std::vector<LayerGroup>& around, Layers& layers) {
    for (const json& layer : list) {
        const std::string type = layer.is_object() ? text(layer, "type") : "";
        if (type == "tilelayer") {
            // Copied at this moment, since the stack is unwound once the walk leaves the group.
            if (layers.tiles.empty()) layers.groups = around;
            layers.tiles.push_back(&layer);
        } else if (type == "objectgroup") {
            layers.others.push_back("an object layer");
        } else if (type == "imagelayer") {
            layers.others.push_back("an image layer");
        } else if (type == "group") {
            const auto inner = layer.find("layers");
            if (inner == layer.end() || !inner->is_array()) continue;  // an empty group
            around.push_back(groupLook(layer));
            collectLayers(*inner, around, layers);
            // Takes the group off again, so that layers after it are not thought to be inside it.
            around.pop_back();
        } else {
            // An entry that is no object, or has no type, arrives here with an empty type and
            // makes the map refused.
            layers.others.push_back("a layer of unknown type " + quoted(type));
        }
    }
}

}  // namespace

// The firstId of the result is the default 1; the map that names the file has to set its own.
TiledTileset tilesetFromTsj(const std::string& text, const std::string& path) {
    return tilesetFromObject(parse(text, path), path);
}

// The order of the steps matters: size, then layer and tileset counts, then the tileset, and the
// layer's ids last. Each step relies on what the earlier ones have refused.
TiledMap readTmj(const std::string& source, const std::string& path) {
    const json root = parse(source, path);
    // A file without a type is taken for a map; an external tileset given as a map is told apart
    // here by its type "tileset".
    if (const std::string type = text(root, "type", "map"); type != "map")
        refuse(path, "a JSON file of type " + quoted(type) + ", not a Tiled map");
    const std::string orientation = text(root, "orientation", "orthogonal");
    if (orientation != "orthogonal") refuse(path, orientationRefusal(orientation));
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
    // Before the layers are read, so that no layer data is allocated for a size no world can have.
    checkMapSize(map, path);
    if (const auto properties = root.find("properties");
        properties != root.end() && properties->is_array())
        for (const json& property : *properties)
            if (property.is_object() && text(property, "name") == tilTileSetProperty)
                map.tilName = text(property, "value");

    const auto layers = root.find("layers");
    const auto tilesets = root.find("tilesets");
    if (layers == root.end() || !layers->is_array()) refuse(path, "the map has no \"layers\" array");
    if (tilesets == root.end() || !tilesets->is_array())
        refuse(path, "the map has no \"tilesets\" array");
    Layers found;
    std::vector<LayerGroup> around;
    collectLayers(*layers, around, found);
    // Also guards the two front() calls below, which need a tileset and a tile layer to exist.
    checkLayerCounts(tilesets->size(), found.tiles.size(), found.others, found.groups, path);

    const json& ts = tilesets->front();
    if (!ts.is_object()) refuse(path, "the map's tileset is not a JSON object");
    const std::uint32_t firstId = number(ts, "firstgid", "the tileset", path);
    // An external tileset is taken from the map's folder and may be XML or JSON, as
    // readTilesetFile goes by its content.
    if (const std::string source = text(ts, "source"); !source.empty())
        map.tileset = readTilesetFile(besideFile(path, source));
    else
        map.tileset = tilesetFromObject(ts, path);
    // Set after the tileset is read, because the assignments above replace the whole structure,
    // and before checkTileset, which tests it.
    map.tileset.firstId = firstId;
    checkTileset(map, path);
    map.ids = layerIds(*found.tiles.front(), map, path);
    return map;
}

namespace {

// The tileset's members from its name on, after those that tell where it stands.
void describeTileset(nlohmann::ordered_json& tileset, const ExportedMap& map) {
    const nlohmann::ordered_json members = {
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
    // Added one by one to keep what the caller put in first, "firstgid" or "type", at the head of
    // the object.
    for (const auto& [key, value] : members.items()) tileset[key] = value;
    // The extra braces make an array holding one object. tilesetFromObject reads this count back
    // as ownTiles.
    tileset["properties"] = {{{"name", tilCountProperty}, {"type", "int"}, {"value", map.tilTiles}}};
}

// Names and paths may hold bytes that are not UTF-8; the replace handler writes U+FFFD for them
// where dump would otherwise throw.
std::string jsonText(const nlohmann::ordered_json& value) {
    return value.dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace

// `map.cells` must not be null. The tileset is embedded or, when tilesetFile is set, named by
// "source", in which case its description belongs in the text that tsjText makes.
std::string tmjText(const ExportedMap& map) {
    std::vector<std::uint32_t> data(map.cells->size());
    // gidOf's default first id of 1 has to agree with the "firstgid" below: cell 0 becomes 1, cell
    // 254 becomes 255, and the empty cell 255 becomes 0.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = gidOf((*map.cells)[i]);

    nlohmann::ordered_json tileset = {{"firstgid", 1}};
    if (map.tilesetFile.empty())
        describeTileset(tileset, map);
    else
        tileset["source"] = map.tilesetFile;

    // The layer's data is a bare array without an encoding, which layerIds reads as its default.
    // The next layer id is 2 because the one layer has id 1.
    nlohmann::ordered_json out = {
        {"type", "map"},
        {"version", tiledFormatVersion},
        // Tiled's own default: zlib's, for the layers it would compress.
        {"compressionlevel", -1},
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
    // Left out for a world that names no tile set; readTmj then leaves tilName empty.
    if (!map.tilName.empty())
        out["properties"] = {
            {{"name", tilTileSetProperty}, {"type", "string"}, {"value", map.tilName}}};
    return jsonText(out);
}

// Has no "firstgid": that stands in the map, beside the "source" that names this file.
std::string tsjText(const ExportedMap& map) {
    nlohmann::ordered_json tileset = {{"type", "tileset"}, {"version", tiledFormatVersion}};
    describeTileset(tileset, map);
    return jsonText(tileset);
}

}  // namespace pavmap
