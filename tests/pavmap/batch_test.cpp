// pavmap's subcommands over many files at once: the same files as one call a
// file, at any number of jobs; a failure among good files; the rules of -o as
// a folder; and the progress line, on a terminal only.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>

#include <nlohmann/json.hpp>

#include "map_files.h"
#include "map_fixtures.h"
#include "support/scratch_dir.h"

namespace pavmap_test {
namespace {

namespace fs = std::filesystem;

// Every file under `dir`, by its path from there, with its bytes.
std::map<std::string, Bytes> filesUnder(const fs::path& dir) {
    std::map<std::string, Bytes> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file())
            files[entry.path().lexically_relative(dir).string()] = readBytes(entry.path().string());
    return files;
}

std::vector<std::string> worldNames(int count) {
    std::vector<std::string> names;
    for (int k = 0; k < count; ++k) names.push_back("w" + std::to_string(k) + ".wld");
    return names;
}

// Seven worlds of different sizes in `dir`/in, all but the last on set.til,
// the last on other.til; none names a tile past the end of its set. A third
// tile set, third.til, stands beside them.
std::vector<std::string> writeGame(const std::string& dir) {
    fs::create_directory(dir + "/in");
    writeTiles(dir + "/in/set.til", 8, 8, 12, 3);
    writeTiles(dir + "/in/other.til", 16, 16, 5, 4);
    writeTiles(dir + "/in/third.til", 5, 7, 30, 5);
    std::vector<std::string> inputs;
    const auto names = worldNames(7);
    for (std::size_t k = 0; k < names.size(); ++k) {
        const bool other = k + 1 == names.size();
        const std::uint16_t cols = std::uint16_t(3 + k), rows = std::uint16_t(9 - k);
        writeWld(dir + "/in/" + names[k], other ? "other.til" : "set.til", cols, rows,
                 someCells(cols * rows, other ? Bytes{0, 4, 255} : Bytes{0, 5, 11, 255},
                           unsigned(k)));
        inputs.push_back("in/" + names[k]);
    }
    return inputs;
}

// "" when the two folders hold the same files, else the first that differs.
std::string firstDifference(const fs::path& ours, const fs::path& theirs) {
    const auto a = filesUnder(ours), b = filesUnder(theirs);
    for (const auto& [name, bytes] : a) {
        const auto other = b.find(name);
        if (other == b.end()) return name + " only in " + ours.string();
        if (other->second != bytes) return name + " differs";
    }
    for (const auto& [name, bytes] : b)
        if (!a.contains(name)) return name + " only in " + theirs.string();
    return "";
}

struct BatchCase {
    const char* name;
    std::vector<std::string> before;  // run once on in/ first, its outputs inputs here
    std::vector<std::string> args;    // the subcommand and its options
    std::string inputExtension;       // the files of in/ to give, by extension
    std::string outputExtension;      // of a single call's output ("" for none)
};
std::ostream& operator<<(std::ostream& out, const BatchCase& c) { return out << c.name; }

class BatchOfFiles : public ::testing::TestWithParam<BatchCase> {};

// One call a file into one/, then a batch into folders of its own: the same
// files, byte for byte, whatever the number of jobs and the order of the files.
TEST_P(BatchOfFiles, WritesWhatOneCallAFileWritesAtAnyNumberOfJobs) {
    const BatchCase& c = GetParam();
    test_support::ScratchDir dir{"pavmap-batch"};
    const std::vector<std::string> inputs = writeGame(dir.path().string());
    if (!c.before.empty()) {
        std::vector<std::string> args = c.before;
        args.insert(args.end(), inputs.begin(), inputs.end());
        args.insert(args.end(), {"-o", "in"});
        const auto before = runPavmap(dir.path(), args);
        ASSERT_EQ(before.status, 0) << before.errors;
    }
    std::vector<std::string> given;
    for (const auto& entry : fs::directory_iterator(dir / "in"))
        if (entry.path().extension() == c.inputExtension)
            given.push_back("in/" + entry.path().filename().string());
    std::sort(given.begin(), given.end());
    ASSERT_GT(given.size(), 2u);

    fs::create_directory(dir / "one");
    std::string oneOutput;
    for (const std::string& input : given) {
        std::vector<std::string> args = c.args;
        args.push_back(input);
        // The folder of a single call is where its output would go.
        const std::string name = fs::path(input).stem().string();
        const std::string out = "one/" + name + c.outputExtension;
        if (!c.outputExtension.empty()) args.insert(args.end(), {"-o", out});
        const auto run = runPavmap(dir.path(), args);
        ASSERT_EQ(run.status, 0) << input << ": " << run.errors;
        oneOutput += run.output;
    }
    // At one job and at eight, and at eight with the files given the other way round.
    const std::pair<std::string, bool> runs[] = {{"1", false}, {"8", false}, {"8", true}};
    for (const auto& [jobs, reversed] : runs) {
        const std::string folder = "jobs" + jobs + (reversed ? "-reversed" : "");
        std::vector<std::string> args = c.args;
        if (reversed && c.outputExtension.empty()) continue;  // info prints in the files' order
        if (reversed)
            args.insert(args.end(), given.rbegin(), given.rend());
        else
            args.insert(args.end(), given.begin(), given.end());
        args.insert(args.end(), {"--jobs", jobs});
        if (!c.outputExtension.empty()) args.insert(args.end(), {"-o", folder});
        const auto run = runPavmap(dir.path(), args);
        ASSERT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.errors, "");  // nothing but the work: no progress line in a pipe
        if (c.args.front() == "info") {
            // One array of what each call printed alone.
            nlohmann::json each = nlohmann::json::array();
            std::istringstream objects(oneOutput);
            for (;;) {
                nlohmann::json one;
                try {
                    objects >> one;
                } catch (const nlohmann::json::parse_error&) {
                    break;
                }
                each.push_back(one);
            }
            EXPECT_EQ(nlohmann::json::parse(run.output), each);
            EXPECT_EQ(each.size(), given.size());
        } else {
            EXPECT_EQ(firstDifference(dir / folder, dir / "one"), "") << folder;
        }
    }
}

const BatchCase batchCases[] = {
    {"render", {}, {"render", "--scale", "2"}, ".wld", ".png"},
    {"render_tile_sets", {}, {"render", "--grid"}, ".til", "-tiles.png"},
    {"export", {}, {"export"}, ".wld", ".tmx"},
    {"export_json_tileset_files", {}, {"export", "--tileset-file", "--json"}, ".wld", ".tmj"},
    {"resize", {}, {"resize", "--size", "6x6", "--crop", "--anchor", "centre"}, ".wld", ".wld"},
    {"info", {}, {"info", "--json"}, ".wld", ""},
    {"import_maps", {"export"}, {"import"}, ".tmx", ".wld"},
    {"import_maps_of_tileset_files", {"export", "--tileset-file"}, {"import"}, ".tmx", ".wld"},
    {"import_sheets", {"render"}, {"import", "--tile", "8x8", "--crop"}, ".png", ".til"},
};

INSTANTIATE_TEST_SUITE_P(Commands, BatchOfFiles, ::testing::ValuesIn(batchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The lines of `text`.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(BatchFailures, EachFailingFileHasOneLineAndTheOthersAreDone) {
    test_support::ScratchDir dir{"pavmap-batch"};
    const auto inputs = writeGame(dir.path().string());
    Bytes cut = readBytes(dir / inputs[2]);
    cut.pop_back();
    writeBytes(dir / "in/cut.wld", cut);
    writeWld(dir / "in/lost.wld", "gone.til", 2, 2, {0, 0, 0, 0});
    const auto run = runPavmap(dir.path(), {"render", "in/w0.wld", "in/cut.wld", "in/w1.wld",
                                            "in/missing.wld", "in/lost.wld", "in/w2.wld",
                                            "--jobs", "3", "-o", "out"});
    EXPECT_EQ(run.status, 1);
    const auto lines = linesOf(run.errors);
    ASSERT_EQ(lines.size(), 3u) << run.errors;
    // In the order the files were given, each naming its file.
    EXPECT_EQ(lines[0].rfind("pavmap: in/cut.wld: ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("pavmap: in/missing.wld: cannot open", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("pavmap: in/lost.wld: gone.til: No such file", 0), 0u) << lines[2];
    std::vector<std::string> written;
    for (const auto& [name, bytes] : filesUnder(dir / "out")) written.push_back(name);
    EXPECT_EQ(written, (std::vector<std::string>{"w0.png", "w1.png", "w2.png"}));

    // info --json: the array of the good files, the failures on standard error.
    const auto info = runPavmap(dir.path(), {"info", "in/w0.wld", "in/cut.wld", "in/w1.wld", "--json"});
    EXPECT_EQ(info.status, 1);
    EXPECT_EQ(linesOf(info.errors).size(), 1u) << info.errors;
    const auto facts = nlohmann::json::parse(info.output);
    ASSERT_EQ(facts.size(), 2u);
    EXPECT_EQ(facts[0]["path"], "in/w0.wld");
    EXPECT_EQ(facts[1]["path"], "in/w1.wld");
}

// A picture is put in place after its job has gone on to the next world; what
// each world's render says with -v still comes in the order of the worlds,
// its warning before its "wrote", whatever finishes first.
TEST(BatchFailures, VerboseLinesComeInTheWorldsOrderAtEightJobs) {
    test_support::ScratchDir dir{"pavmap-batch"};
    std::vector<std::string> inputs = writeGame(dir.path().string());
    writeWld(dir / "in/past.wld", "set.til", 2, 2, {0, 12, 255, 40});
    writeBytes(dir / "in/bad.wld", {1, 2, 3});
    inputs.insert(inputs.begin() + 2, "in/past.wld");
    inputs.insert(inputs.begin() + 5, "in/bad.wld");
    std::vector<std::string> args = {"render", "-v", "--jobs", "8", "-o", "out"};
    args.insert(args.end(), inputs.begin(), inputs.end());
    const auto run = runPavmap(dir.path(), args);
    EXPECT_EQ(run.status, 1);
    std::vector<std::string> expected;
    for (const std::string& input : inputs) {
        const std::string name = fs::path(input).stem().string();
        if (name == "bad") {
            expected.push_back("pavmap: in/bad.wld: ");
            continue;
        }
        if (name == "past")
            expected.push_back("pavmap: warning: 2 cells name tiles past the end of in/set.til");
        expected.push_back("pavmap: wrote out/" + name + ".png, ");
    }
    const auto lines = linesOf(run.errors);
    ASSERT_EQ(lines.size(), expected.size()) << run.errors;
    for (std::size_t k = 0; k < lines.size(); ++k)
        EXPECT_EQ(lines[k].rfind(expected[k], 0), 0u) << lines[k] << "\nexpected " << expected[k];
    EXPECT_EQ(filesUnder(dir / "out").size(), inputs.size() - 1);
}

// A small picture's file is made only as it is put in place, after the job
// has gone on: a name the folder cannot hold fails there, on one line, and
// only that picture.
TEST(BatchFailures, AFileThatCannotBeMadeFailsAloneAfterItsPicture) {
    test_support::ScratchDir dir{"pavmap-batch"};
    writeGame(dir.path().string());
    // 254 characters with .til; its sheet's name, with -tiles.png, is past 255.
    const std::string longName = "in/" + std::string(250, 'n') + ".til";
    writeTiles(dir / longName, 8, 8, 3, 1);
    const auto run = runPavmap(dir.path(), {"render", "in/set.til", longName, "in/other.til",
                                            "--jobs", "2"});
    EXPECT_EQ(run.status, 1);
    const auto lines = linesOf(run.errors);
    ASSERT_EQ(lines.size(), 1u) << run.errors;
    EXPECT_EQ(lines[0].rfind("pavmap: in/nnn", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(": cannot write: File name too long"), std::string::npos) << lines[0];
    EXPECT_TRUE(fs::exists(dir / "in/set-tiles.png"));
    EXPECT_TRUE(fs::exists(dir / "in/other-tiles.png"));
    for (const auto& entry : fs::directory_iterator(dir / "in"))  // no temporary file left
        EXPECT_EQ(entry.path().filename().string().rfind(".pavonel-", 0), std::string::npos);
}

// The maps of a batch that share a sheet are told what became of it: a map
// that fails still leaves the sheet the others need, and a sheet that cannot
// be written fails every map that would use it.
TEST(BatchFailures, TheMapsOfOneSheetStandOrFallWithIt) {
    test_support::ScratchDir dir{"pavmap-batch"};
    writeGame(dir.path().string());
    // A world named like its map: its export would replace it, and is refused.
    fs::copy_file(dir / "in/w0.wld", dir / "in/a.tmx");
    auto run = runPavmap(dir.path(), {"export", "in/a.tmx", "in/w1.wld", "in/w2.wld", "--jobs", "3"});
    EXPECT_EQ(run.status, 1);
    auto lines = linesOf(run.errors);
    ASSERT_EQ(lines.size(), 1u) << run.errors;
    EXPECT_NE(lines[0].find("in/a.tmx: is the input"), std::string::npos) << lines[0];
    for (const char* made : {"in/set-tiles.png", "in/w1.tmx", "in/w2.tmx"})
        EXPECT_TRUE(fs::exists(dir / made)) << made;

    fs::create_directories(dir / "blocked/set-tiles.png");
    run = runPavmap(dir.path(), {"export", "in/w1.wld", "in/w2.wld", "in/w6.wld", "-o", "blocked",
                                 "--tileset-file", "--jobs", "3"});
    EXPECT_EQ(run.status, 1);
    lines = linesOf(run.errors);
    ASSERT_EQ(lines.size(), 2u) << run.errors;
    EXPECT_NE(lines[0].find("blocked/set-tiles.png: is a folder"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("blocked/w2.tmx: not written, for want of its sheet"), std::string::npos)
        << lines[1];
    std::vector<std::string> written;
    for (const auto& [name, bytes] : filesUnder(dir / "blocked")) written.push_back(name);
    // Only the world on the other tile set has its map.
    EXPECT_EQ(written, (std::vector<std::string>{"other-tiles.png", "other.tsx", "w6.tmx"}));
}

// Maps imported at once whose worlds name one tile set: the first in the
// inputs' order writes it and the next that would write other tiles there is
// refused, whichever of them the threads finish first (the first map here is
// the slow one).
TEST(BatchFailures, MapsThatNameOneTileSetMeetItInTheInputsOrder) {
    test_support::ScratchDir dir{"pavmap-batch"};
    for (const char* folder : {"big", "small"}) fs::create_directory(dir / folder);
    writeTiles(dir / "big/shared.til", 8, 8, 200, 1);
    writeWld(dir / "big/big.wld", "shared.til", 250, 250, someCells(250 * 250, {0, 7, 199}, 1));
    writeTiles(dir / "small/shared.til", 8, 8, 3, 2);
    writeWld(dir / "small/small.wld", "shared.til", 2, 2, {0, 1, 2, 0});
    for (const char* world : {"big/big.wld", "small/small.wld"})
        ASSERT_EQ(runPavmap(dir.path(), {"export", world}).status, 0) << world;
    const struct {
        std::vector<std::string> maps;
        const char* winner;  // whose tiles out/shared.til holds
        const char* refused;
    } orders[] = {{{"big/big.tmx", "small/small.tmx"}, "big", "small/small.tmx"},
                  {{"small/small.tmx", "big/big.tmx"}, "small", "big/big.tmx"}};
    for (const auto& order : orders)
        for (int round = 0; round < 3; ++round) {
            fs::remove_all(dir / "out");
            std::vector<std::string> args = {"import"};
            args.insert(args.end(), order.maps.begin(), order.maps.end());
            for (const char* more : {"-o", "out", "--jobs", "8"}) args.push_back(more);
            const auto run = runPavmap(dir.path(), args);
            EXPECT_EQ(run.status, 1) << order.winner;
            const auto lines = linesOf(run.errors);
            ASSERT_EQ(lines.size(), 1u) << run.errors;
            EXPECT_EQ(lines[0].rfind(std::string("pavmap: ") + order.refused + ": ", 0), 0u) << lines[0];
            EXPECT_EQ(readBytes(dir / "out/shared.til"),
                      readBytes(dir / (std::string(order.winner) + "/shared.til")))
                << order.winner << " first, round " << round;
        }
}

// Many maps cut one sheet, most of them alike and some each their own way
// (margin and spacing, fewer tiles, a colour key, a wrong column count told
// of), two on a sheet that is missing: a batch gives each map's files,
// warnings, -v figures and failure as a call of its own gives them, at one
// job and at eight.
TEST(BatchOfMaps, MapsOnOneSheetGetWhatEachGetsAlone) {
    test_support::ScratchDir dir{"pavmap-batch"};
    fs::create_directory(dir / "maps");
    // 10 x 10 pixels of colours off the palette, some of partial alpha.
    std::vector<std::uint32_t> pixels;
    for (std::uint32_t k = 0; k < 100; ++k)
        pixels.push_back(((k * 2654435761u) & 0xFFFFFF00u) | (k % 9 == 0 ? 0x80u : 0xFFu));
    writePng(dir / "maps/sheet.png", rgbaPicture(10, 10, pixels));
    const auto tileset = [](const std::string& image, const std::string& more,
                            const std::string& imageMore = "") {
        return " <tileset firstgid=\"1\" name=\"s\" tilewidth=\"2\" tileheight=\"2\"" + more +
               ">\n  <image source=\"" + image + "\" width=\"10\" height=\"10\"" + imageMore +
               "/>\n </tileset>";
    };
    const auto put = [&](const std::string& name, const std::string& text) {
        writeBytes(dir / name, Bytes(text.begin(), text.end()));
    };
    put("maps/sheet.tsx", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + tileset("sheet.png", "").substr(1) + "\n");
    const std::string data = "<data encoding=\"csv\">" + csv({1, 2, 3, 4, 7, 0}) + "</data>";
    const std::pair<std::string, std::string> maps[] = {
        {"a0", tileset("sheet.png", "")},
        {"a1", tileset("sheet.png", " tilecount=\"25\" columns=\"5\"")},
        {"apart", tileset("sheet.png", " margin=\"1\" spacing=\"1\"")},
        {"b0", " <tileset firstgid=\"1\" source=\"sheet.tsx\"/>"},
        {"b1", " <tileset firstgid=\"1\" source=\"sheet.tsx\"/>"},
        {"few", tileset("sheet.png", " tilecount=\"7\"")},
        {"gone0", tileset("missing.png", "")},
        {"keyed", tileset("sheet.png", "", " trans=\"" + [&] {
             char hex[7];
             std::snprintf(hex, sizeof hex, "%06x", unsigned(pixels[3] >> 8));
             return std::string(hex);
         }() + "\"")},
        {"a2", tileset("./sheet.png", "")},
        {"gone1", tileset("missing.png", "")},
        {"spaced", tileset("sheet.png", " spacing=\"1\"")},
        {"wrong", tileset("sheet.png", " columns=\"3\"")},
        {"a3", tileset("sheet.png", "")},
    };
    std::vector<std::string> inputs;
    for (const auto& [name, set] : maps) {
        put("maps/" + name + ".tmx", tmx(3, 2, set, data));
        inputs.push_back("maps/" + name + ".tmx");
    }
    const std::vector<std::string> options = {"--nearest", "-v"};

    std::string errors;
    fs::create_directory(dir / "out");
    for (const std::string& input : inputs) {
        std::vector<std::string> args = {"import", input, "-o",
                                         "out/" + fs::path(input).stem().string() + ".wld"};
        args.insert(args.end(), options.begin(), options.end());
        const auto run = runPavmap(dir.path(), args);
        const bool gone = input.starts_with("maps/gone");
        EXPECT_EQ(run.status, gone ? 1 : 0) << input << ": " << run.errors;
        // Among others, a failure names its map first.
        errors += gone ? "pavmap: " + input + ": " + run.errors.substr(std::string("pavmap: ").size())
                       : run.errors;
    }
    ASSERT_NE(errors.find("warning: maps/wrong.tmx: the tileset gives 3 columns"), std::string::npos)
        << errors;
    ASSERT_NE(errors.find("of partial alpha"), std::string::npos) << errors;
    fs::rename(dir / "out", dir / "one");

    for (const char* jobs : {"1", "8"}) {
        std::vector<std::string> args = {"import"};
        args.insert(args.end(), inputs.begin(), inputs.end());
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), {"-o", "out", "--jobs", jobs});
        const auto run = runPavmap(dir.path(), args);
        EXPECT_EQ(run.status, 1) << jobs;
        EXPECT_EQ(run.errors, errors) << jobs;
        EXPECT_EQ(firstDifference(dir / "out", dir / "one"), "") << jobs;
        fs::remove_all(dir / "out");
    }
}

struct FolderRule {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string message;  // a part of the one line on standard error; "" for none
    std::vector<std::string> written;  // the files there are afterwards under out/
};
std::ostream& operator<<(std::ostream& out, const FolderRule& c) { return out << c.name; }

class OutputFolder : public ::testing::TestWithParam<FolderRule> {};

TEST_P(OutputFolder, FollowsTheRulesOfOneOrManyFiles) {
    const FolderRule& rule = GetParam();
    test_support::ScratchDir dir{"pavmap-batch"};
    writeGame(dir.path().string());
    fs::create_directories(dir / "in/sub");
    fs::copy_file(dir / "in/w0.wld", dir / "in/sub/w0.wld");
    fs::copy_file(dir / "in/set.til", dir / "in/sub/set.til");
    fs::create_directory(dir / "out");
    writeBytes(dir / "out/file.png", {1, 2, 3});
    const auto before = filesUnder(dir.path());

    const auto run = runPavmap(dir.path(), rule.args);
    EXPECT_EQ(run.status, rule.status) << run.errors;
    if (rule.message.empty()) {
        EXPECT_EQ(run.errors, "");
    } else {
        EXPECT_NE(run.errors.find(rule.message), std::string::npos) << run.errors;
        EXPECT_EQ(linesOf(run.errors).size(), 1u) << run.errors;
    }
    std::vector<std::string> written;
    for (const auto& [name, bytes] : filesUnder(dir / "out")) written.push_back(name);
    EXPECT_EQ(written, rule.written);
    if (rule.status != 0) {  // refused before any work: nothing changed
        EXPECT_EQ(filesUnder(dir.path()), before);
    }
}

const FolderRule folderRules[] = {
    {"one_file_o_names_the_file", {"render", "in/w0.wld", "-o", "out/picture.png"}, 0, "",
     {"file.png", "picture.png"}},
    {"many_files_o_names_a_folder", {"render", "in/w0.wld", "in/w1.wld", "-o", "out"}, 0, "",
     {"file.png", "w0.png", "w1.png"}},
    {"a_missing_folder_is_made", {"render", "in/w0.wld", "in/w1.wld", "-o", "out/new/deeper"}, 0,
     "", {"file.png", "new/deeper/w0.png", "new/deeper/w1.png"}},
    {"a_file_where_the_folder_belongs",
     {"render", "in/w0.wld", "in/w1.wld", "-o", "out/file.png"}, 1,
     "out/file.png: is not a folder", {"file.png"}},
    {"a_file_where_the_folder_belongs_export",
     {"export", "in/w0.wld", "in/w1.wld", "-o", "out/file.png"}, 1,
     "out/file.png: is not a folder", {"file.png"}},
    {"two_files_one_output", {"render", "in/w0.wld", "in/w1.wld", "in/sub/w0.wld", "-o", "out"},
     1, "out/w0.png: would be written for both in/w0.wld and in/sub/w0.wld", {"file.png"}},
    {"one_file_twice", {"info", "in/w0.wld", "in/w0.wld"}, 0, "", {"file.png"}},
};

INSTANTIATE_TEST_SUITE_P(Rules, OutputFolder, ::testing::ValuesIn(folderRules),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs pavmap in `dir` with its standard error on a pseudo-terminal; all
// that it wrote there.
std::string errorsOnTerminal(const std::string& dir, const std::vector<std::string>& args,
                             int& status) {
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
    test_support::RunOptions options;
    options.output = test_support::nullStream;
    options.errors = slave;
    const pid_t pid = test_support::startProgram(PAVMAP_PATH, args, dir, options);
    ::close(slave);
    std::string seen;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // EIO once the program has closed its side
        seen.append(buffer, std::size_t(n));
    }
    ::close(master);
    status = test_support::waitProgram(pid);
    return seen;
}

TEST(ProgressLine, IsShownOnATerminalOnlyForManyFilesAndClearedAtTheEnd) {
    test_support::ScratchDir dir{"pavmap-batch"};
    writeGame(dir.path().string());
    const std::vector<std::string> three = {"render", "in/w0.wld", "in/w1.wld", "in/w2.wld",
                                            "-o", "out", "--jobs", "2"};
    int status = -1;
    const std::string shown = errorsOnTerminal(dir.path().string(), three, status);
    EXPECT_EQ(status, 0);
    // Written over in place: done of the total, a file, the time.
    EXPECT_NE(shown.find("\r\x1b[Kpavmap: 0/3 in/w"), std::string::npos) << shown;
    EXPECT_NE(shown.find("pavmap: 2/3 in/w"), std::string::npos) << shown;
    EXPECT_NE(shown.find(" 0.0 s"), std::string::npos) << shown;
    EXPECT_EQ(shown.find('\n'), std::string::npos) << shown;
    // Cleared at the end, and every file done.
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown.substr(shown.size() - 4), "\r\x1b[K");
    EXPECT_EQ(filesUnder(dir / "out").size(), 3u);

    // A failure's line stands on a line of its own, the progress line cleared first.
    writeBytes(dir / "in/bad.wld", {1, 2, 3});
    std::vector<std::string> failing = three;
    failing.insert(failing.begin() + 2, "in/bad.wld");
    const std::string mixed = errorsOnTerminal(dir.path().string(), failing, status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(mixed.find("\r\x1b[Kpavmap: in/bad.wld: "), std::string::npos) << mixed;

    // Not with -q, not for one file, and never in a pipe.
    std::vector<std::string> quiet = three;
    quiet.insert(quiet.begin(), "-q");
    EXPECT_EQ(errorsOnTerminal(dir.path().string(), quiet, status), "");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(errorsOnTerminal(dir.path().string(), {"render", "in/w0.wld", "-o", "out/one.png"},
                               status),
              "");
    EXPECT_EQ(status, 0);
    const auto piped = runPavmap(dir.path(), three);
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.errors, "");
}

}  // namespace
}  // namespace pavmap_test
