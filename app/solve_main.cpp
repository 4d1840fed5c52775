// `escape solve`: explores a room over the real app and answers whether it can be won, how
// soon, which reachable states can no longer be won and how a player gets into them, and what of
// the room no state reaches. Exit status 0: winnable, fully explored, no dead end; 1: not so;
// 2: the arguments, the content or a level file cannot be used.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/app_args.h"
#include "app/command.h"
#include "app/solve_answer.h"
#include "app/solve_write.h"
#include "app/staged_content.h"
#include "engine/script_host.h"
#include "levels/levels.h"
#include "platform/store/sqlite_store.h"
#include "shell/clip_names.h"

namespace escape::solve {

namespace {

// Printed after "usage: escape ", so it begins with the command's own name; the command table
// entry at the end of the file shares it.
constexpr const char* kUsage =
    "solve [--content DIR]... [--level N=FILE]... [--from DATA_DIR] [--write DIR] [--jobs N] "
    "[--max-states N] [--json] [--next] ROOM";

// Zero and empty values mean "not given": room 0 is no room yet, an empty `from` is a new game, an
// empty `write` writes no files, and maxStates 0 sets no bound.
struct Args {
  run::RunOptions run;
  int room = 0;
  std::string from, write;
  int jobs = 1;
  long maxStates = 0;
  bool json = false, next = false;
};

// Accepts a whole non-negative number and nothing else. When stol throws, `used` stays 0 and
// differs from the text's length; for empty text both are 0, and the starting n of -1 causes the
// refusal instead. "12x" stops with used 2 against length 3 and is refused too.
long number(const std::string& text, const std::string& what) {
  size_t used = 0;
  long n = -1;
  try {
    n = std::stol(text, &used);
  } catch (const std::exception&) {
  }
  if (used != text.size() || n < 0) throw std::invalid_argument(what + " must be a count");
  return n;
}

Args parse(const std::vector<std::string>& argv) {
  Args a;
  a.run.app = AppArgs_defaults();
  for (size_t i = 0; i < argv.size(); ++i) {
    const std::string& arg = argv[i];
    if (AppArgs_read(argv, i, a.run.app)) continue;
    // An option that needs a value but comes last matches none of the branches below and ends at
    // the "--" one: a final `--jobs` gives "unknown option --jobs or no value".
    bool value = i + 1 < argv.size();
    if (arg == "--from" && value)
      a.from = argv[++i];
    else if (arg == "--write" && value)
      a.write = argv[++i];
    else if (arg == "--jobs" && value)
      a.jobs = static_cast<int>(std::max(1L, number(argv[++i], "--jobs")));
    else if (arg == "--max-states" && value)
      a.maxStates = number(argv[++i], "--max-states");
    else if (arg == "--json")
      a.json = true;
    else if (arg == "--next")
      a.next = true;
    else if (arg.starts_with("--"))
      throw std::invalid_argument("unknown option " + arg + (value ? "" : " or no value"));
    else if (a.room)
      throw std::invalid_argument("one room only, found '" + arg + "'");
    else
      a.room = static_cast<int>(number(arg, "ROOM"));
  }
  // ROOM given as 0 looks the same as none given and ends here as well.
  if (!a.room) throw std::invalid_argument("no room");
  // The number of rooms comes from the level tables in the app arguments, so the range is checked
  // once the whole command line is read.
  int rooms = static_cast<int>(Levels_rooms(a.run.app.levelTables).size());
  if (a.room < 1 || a.room > rooms)
    throw std::invalid_argument("ROOM is a room from 1 to " + std::to_string(rooms));
  return a;
}

// The record of the room saved in `dir`; throws when there is none.
Record savedRecord(const std::string& dir, const Room& room) {
  if (!std::filesystem::is_directory(dir))
    throw std::invalid_argument("--from: no data directory " + dir);
  SqliteStores stores(dir);
  Record r = stores.open(room.tables.store).all();
  // Explore takes an empty record to mean a new game, so returning one would silently search from
  // the wrong start.
  if (r.empty())
    throw std::invalid_argument("--from: no saved game of room " + std::to_string(room.level) +
                                " in " + dir);
  return r;
}

// Missing parent directories are made as well, and a file of the same name is overwritten.
void write(const std::string& dir, const std::string& name, const std::string& text) {
  std::filesystem::create_directories(dir);
  std::ofstream(std::filesystem::path(dir) / name) << text;
}

int Solve_main(const std::vector<std::string>& argv) {
  Args a;
  // Declared outside the try because the search and the scenarios use its library until the
  // function returns.
  std::unique_ptr<StagedContent> content;
  Room room;
  Record from;
  try {
    a = parse(argv);
    // With AtOnce, the call to ahead() below joins its files before it returns, though it does not
    // ask for `now`.
    content =
        std::make_unique<StagedContent>(a.run.app.contentDirs, StagedContent::Reading::AtOnce);
    room = Room_load(a.room, a.run.app);
    // The search plays this room alone, on many threads at once, each reading the library:
    // what the room's clip is made from is read here, and nothing is read after.
    content->ahead(shell_clip::LevelClip_path(room.level));
    // Left in place, a lookup that misses would join a file and insert into the symbol map while
    // other threads read it. This has to follow the constructor, which installs the loader.
    content->library().loadMissing = nullptr;
    if (!a.from.empty()) from = savedRecord(a.from, room);
  } catch (const ContentError& e) {
    // Content faults are printed without the usage text, which is kept for errors such as those
    // parse throws.
    std::cerr << e.what() << "\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "escape solve: " << e.what() << "\nusage: escape " << kUsage << "\n";
    return 2;
  }
  bool terminal = isatty(2);
  ExploreOptions options;
  options.jobs = a.jobs;
  options.maxStates = a.maxStates;
  options.stopAtWin = a.next;
  options.progress = [&](size_t states, double seconds) {
    // One is taken off because the final page has its own entry among the states. With 501 states
    // after 2 seconds this shows 500 states and 250 states/s; the floor of 0.001 avoids dividing
    // by zero.
    if (terminal)
      std::cerr << "\rsolve: " << states - 1 << " states, "
                << static_cast<long>((states - 1) / std::max(seconds, 0.001)) << " states/s   "
                << std::flush;
  };
  auto t0 = std::chrono::steady_clock::now();
  try {
    Graph g = Explore(content->library(), a.run, room, from, options);
    if (terminal) std::cerr << "\n";
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    Answer answer = Answer_make(g, room, seconds);
    if (a.next) {
      // Tested before the solution is used: a start already on the final page needs no step, and
      // front() on an empty solution is undefined.
      if (g.start == Graph::kWon)
        std::cout << "The room is solved.\n";
      else if (answer.winnable)
        std::cout << Action_describe(g.edges[answer.solution.front()].action) << "\n";
      else
        std::cout << "There is no way to the final page from here: start a new game.\n";
      return answer.winnable ? 0 : 1;
    }
    if (a.json)
      std::cout << Answer_json(answer, g).dump(2) << "\n";
    else
      Answer_print(answer, g, std::cout);
    // Way_scenario replays from a new game, so ways that begin at a saved record cannot be
    // written.
    if (!a.write.empty() && a.from.empty()) {
      if (answer.winnable)
        write(a.write, "solution.scn",
              Way_scenario(content->library(), a.run, room, g, answer.solution,
                           "the shortest solution"));
      // Files are numbered from 1: deadEnds[0] goes to dead_end_1.scn.
      for (size_t k = 0; k < answer.deadEnds.size(); ++k)
        write(a.write, "dead_end_" + std::to_string(k + 1) + ".scn",
              Way_scenario(content->library(), a.run, room, g, answer.deadEnds[k].way,
                           "a way into dead end " + std::to_string(k + 1)));
    } else if (!a.write.empty()) {
      std::cerr << "escape solve: --write writes ways from a new game, not with --from\n";
    }
    // A win alone is not enough: a search that left reachable states unexpanded, or met a content
    // fault, also exits with 1.
    bool sound = answer.winnable && answer.complete && answer.deadEnds.empty() && g.faults.empty();
    return sound ? 0 : 1;
  } catch (const Stuck& s) {
    // Can also come from Way_scenario, after the answer has been printed.
    std::cerr << "escape solve: the app did not take a step: " << s.what << "\n";
    return 1;
  } catch (const LevelDataError& e) {
    std::cerr << e.what() << "\n";
    return 2;
  }
}

}  // namespace

}  // namespace escape::solve

namespace escape {
// The function and usage text are in an unnamed namespace, so other files reach them through this
// object.
const Command Solve_command{"solve", solve::kUsage, &solve::Solve_main};
}  // namespace escape
