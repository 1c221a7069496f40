// pavmap SUBCOMMAND ...: worlds out to pictures and Tiled maps, and back.
#include "pavmap/command_line.h"

#include <cstdio>
#include <string>

#include "formats/version.h"
#include "pavmap/batch.h"
#include "pavmap/commands.h"
#include "pavmap/files/failure.h"

namespace {

// The exit status tells a calling script whether the work itself failed (1) or the arguments were
// refused (2).
constexpr int workFailed = 1;
constexpr int badArguments = 2;

// The deepest subcommand the parser had reached, for the usage it prints.
const CLI::App* reachedCommand(const CLI::App& program) {
    const CLI::App* app = &program;
    for (;;) {
        // Without arguments this gives the subcommands found in the parse, not all those
        // registered, so the walk ends at the last one reached, or at the program itself where
        // none was.
        const auto parsed = app->get_subcommands();
        if (parsed.empty()) return app;
        app = parsed.front();
    }
}

int refuseArguments(const CLI::App& program, const CLI::ParseError& error, const char* first) {
    const CLI::App* command = reachedCommand(program);
    std::string name = program.get_name();
    if (command != &program) name += " " + command->get_name();
    // The parser takes a word that names no subcommand for a missing one.
    std::string reason = error.what();
    // Only a first argument without a dash is blamed: "pavmap foo" gets "'foo' is not a
    // subcommand", while after "-v foo" or with no argument at all (first is null) the parser's
    // own reason stands.
    if (command == &program && first && first[0] != '-')
        reason = "'" + std::string(first) + "' is not a subcommand";
    std::fprintf(stderr, "%s: %s\n%sRun '%s --help' for more.\n", name.c_str(), reason.c_str(),
                 CLI::Formatter().make_usage(command, name).c_str(), name.c_str());
    return badArguments;
}

}  // namespace

namespace pavmap {

int runCommandLine(int argc, char** argv) {
    CLI::App program{"Worlds out to PNG pictures and Tiled maps, and back.", "pavmap"};
    pavmap::Context context;
    program.add_flag("-v,--verbose", context.verbose, "Report what was done on standard error");
    program.add_flag("-q,--quiet", context.quiet,
                     "Show no progress line while many files are worked on");
    // A count outside 1 to 1024, such as -j 0, is a parse error and ends with status 2.
    program.add_option("-j,--jobs", context.jobs,
                     "Work on N files at once (default: as many as there are cores)")
        ->check(CLI::Range(1u, 1024u));
    program.set_version_flag("--version", std::string("pavmap ") + pavonel::version,
                             "Print the version and end");
    program.require_subcommand(1);
    // -v is accepted after the subcommand's own arguments too.
    program.fallthrough();

    pavmap::addPaletteCommand(program, context);
    pavmap::addRenderCommand(program, context);
    pavmap::addExportCommand(program, context);
    pavmap::addResizeCommand(program, context);
    pavmap::addInfoCommand(program, context);
    pavmap::addImportCommand(program, context);

    try {
        // The subcommand's work runs inside this call, from the parser's callbacks, so its
        // failures are caught below beside the parser's own errors.
        program.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        // The help and version requests derive from ParseError, so they have to be caught before
        // it; otherwise --help would be reported as a bad argument, with status 2 instead of 0.
        return program.exit(help);
    } catch (const CLI::CallForAllHelp& help) {
        return program.exit(help);
    } catch (const CLI::CallForVersion& version) {
        return program.exit(version);
    } catch (const CLI::ParseError& error) {
        return refuseArguments(program, error, argc > 1 ? argv[1] : nullptr);
    } catch (const pavmap::Failure& failure) {
        std::fprintf(stderr, "pavmap: %s\n", shownText(failure.what()).c_str());
        return workFailed;
    } catch (const pavmap::BatchFailed&) {
        return workFailed;  // each failure has had its line
    }
    return 0;
}

}  // namespace pavmap
