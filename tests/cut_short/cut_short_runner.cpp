// Runs one row of the cut-short table (cases.txt): a changing command is killed before each of
// its lasting writes in turn (every write of every kind a clean run makes), and what it leaves is
// checked:
//   - right after the cut every file below the host root holds its old or its new content (an
//     NVRAM or flash image by what its directories name: the old image in use, or the new),
//     except a device change record the command left (the library folder's change.DDDD-BB-DD)
//     and the adapter state of a chip that a record of stores names; a temporary file may be
//     left over;
//   - the reads then answer as they do before or after a clean run, the first read undoing the
//     record; after them every file is old or new and no record of stores is left (a mark of a
//     change waiting for a reboot may stand);
//   - the repeated command then answers as on either of those states and leaves every file as
//     the clean runs leave it, without any temporary or record.
// A state that holds a record of stores is met first by a first read (the repeated command when
// the row has no read) that is itself cut before each of its lasting writes in turn, the
// record's removal and its own put-backs among them (when the removal is no lasting write the
// host can cut before, the state such a cut would leave is built by hand): what each such cut
// leaves is checked as a cut of the command is, so the next read must complete what the cut
// completion began. A state that an earlier cut left already is checked once.
// Two states no cut reaches are built by hand and checked the same way from the reads on: the
// first record the command writes on the host as it was (the record written, no store made), and
// the last record of stores with the adapters' state as the clean run left it (every store made,
// the record still standing); their completions are cut the same way.
//
//   cut_short_runner --table FILE --name NAME --skelder PROGRAM --simhost PROGRAM
//                    --probe PROGRAM --source DIR --scratch DIR
//
// The old and new contents come from clean runs on copies of the same prepared host: "old" is
// the host before the command, "new" after it; for the repeat, the host after read-then-command
// (the cut left the old state) or command-read-command (it left the new one).

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "image_views.h"

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

namespace {

// ---- The table -----------------------------------------------------------------------------

struct Row {
  std::string name;
  std::string host;
  std::vector<Words> setup;  // run once on the prepared host, before its old content is taken
  Words command;
  std::vector<Words> read;
  std::size_t cuts = 0;  // values of n per kind of write, at most; 0: every one
};

std::string Trim(const std::string& s) {
  const std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// Words as a shell line splits them (blanks separate, quotes group); nothing runs.
Words SplitWords(const std::string& text) {
  Words words;
  std::string word;
  bool in_word = false;
  char quote = 0;
  for (char c : text) {
    if (quote != 0) {
      if (c == quote) {
        quote = 0;
      } else {
        word += c;
      }
    } else if (c == '\'' || c == '"') {
      quote = c;
      in_word = true;
    } else if (c == ' ' || c == '\t') {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (quote != 0) throw std::runtime_error("unbalanced quote in: " + text);
  if (in_word) words.push_back(word);
  return words;
}

// Commands separated by a ";" word; "-" for none.
std::vector<Words> SplitCommands(const std::string& text) {
  std::vector<Words> commands;
  if (Trim(text) == "-") return commands;
  Words current;
  for (std::string& w : SplitWords(text)) {
    if (w == ";") {
      if (!current.empty()) commands.push_back(std::move(current));
      current.clear();
    } else {
      current.push_back(std::move(w));
    }
  }
  if (!current.empty()) commands.push_back(std::move(current));
  return commands;
}

Row ReadRow(const std::string& table, const std::string& name) {
  std::ifstream in(table);
  if (!in) throw std::runtime_error("cannot read " + table);
  std::string line;
  std::optional<Row> found;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells;
    std::stringstream cells_in(line);
    for (std::string cell; std::getline(cells_in, cell, '|');) cells.push_back(Trim(cell));
    if (cells.empty() || cells[0] != name) continue;
    if (cells.size() != 6) throw std::runtime_error("row " + name + " needs 6 cells, has " + std::to_string(cells.size()));
    if (found) throw std::runtime_error("two rows named " + name);
    Row row;
    row.name = name;
    row.host = cells[1];
    row.setup = SplitCommands(cells[2]);
    std::vector<Words> command = SplitCommands(cells[3]);
    if (command.size() != 1) throw std::runtime_error("row " + name + " needs one command");
    row.command = command[0];
    row.read = SplitCommands(cells[4]);
    if (cells[5] != "-") row.cuts = std::stoul(cells[5]);
    if (cells[5] != "-" && row.cuts == 0) throw std::runtime_error("row " + name + ": cuts counts from 1");
    found = std::move(row);
  }
  if (!found) throw std::runtime_error("no row named " + name + " in " + table);
  return *found;
}

// ---- Processes -----------------------------------------------------------------------------

struct Tools {
  std::string skelder;
  std::string simhost;
  std::string probe;  // cut_short_probe: the library's changing entries no command calls
};

// What a run answered: its standard output and how it ended.
struct Answer {
  std::string out;
  std::string end;  // "exit N" or "signal N"
  bool operator==(const Answer&) const = default;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

Answer Run(const std::string& program, const Words& words, const fs::path& root, const fs::path& scratch) {
  const fs::path out = scratch / "run.out";
  const fs::path err = scratch / "run.err";
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (::chdir(root.c_str()) != 0) _exit(126);
    ::setenv("SKELDER_HOST_ROOT", root.c_str(), 1);
    ::setenv("SKELDER_PROMPT_WAIT_MS", "1", 1);
    ::unsetenv("DEBUG_LEVEL");
    const int in_fd = ::open("/dev/null", O_RDONLY);
    const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in_fd < 0 || out_fd < 0 || err_fd < 0) _exit(126);
    ::dup2(in_fd, 0);
    ::dup2(out_fd, 1);
    ::dup2(err_fd, 2);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
  Answer a;
  a.out = ReadFile(out);
  a.end = WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                              : "exit " + std::to_string(WEXITSTATUS(status));
  return a;
}

// A command of the table: skelder's words, or "probe" and the probe's words.
Answer RunCommand(const Tools& tools, const Words& words, const fs::path& root, const fs::path& scratch) {
  if (!words.empty() && words[0] == "probe") return Run(tools.probe, Words(words.begin() + 1, words.end()), root, scratch);
  return Run(tools.skelder, words, root, scratch);
}

std::string Joined(const Words& words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

// ---- The host and what it holds -------------------------------------------------------------

constexpr const char* kDescription = "sim/host.json";

// Files that are no file of the command's: the description (edited for the cut), the list of
// writes, the simulated host's lock and change count, the logs each command appends to, and the
// query libraries' instance databases, which exist while a process uses a library with ports
// (a process killed meanwhile leaves its file, which the next one opens and takes a slot of).
bool Ignored(const std::string& path) {
  static const std::set<std::string> kFiles = {kDescription,         "sim/writes.list",       "sim/state/.lock",
                                               "tmp/APILog.txt",     "tmp/APILog.txt.1",      "tmp/orlan_shared.dat",
                                               "tmp/tamsin_shared.dat"};
  return kFiles.count(path) != 0;
}

// A name mkstemp made: a "." or "-" and six letters or digits at its end.
bool LooksTemporary(const std::string& path) {
  const std::string name = fs::path(path).filename().string();
  if (name.size() < 8) return false;
  const char mark = name[name.size() - 7];
  if (mark != '.' && mark != '-') return false;
  for (std::size_t i = name.size() - 6; i < name.size(); ++i) {
    if (std::isalnum(static_cast<unsigned char>(name[i])) == 0) return false;
  }
  return true;
}

// ---- Device change records -------------------------------------------------------------------

constexpr std::string_view kLibraryFolder = "var/tmp/Kolvan_Corporation/vykmapiesx/";
constexpr std::string_view kRecordPrefix = "change.";

// A record's file: "change.DDDD-BB-DD" in the library folder (not a temporary of one).
bool IsChangeRecord(const std::string& path) {
  return path.size() == kLibraryFolder.size() + kRecordPrefix.size() + 10 &&
         path.compare(0, kLibraryFolder.size(), kLibraryFolder) == 0 &&
         path.compare(kLibraryFolder.size(), kRecordPrefix.size(), kRecordPrefix) == 0;
}

// What the runner reads of a record: its chip ("dddd:bb:dd") and how many stores it has still to
// complete (to put back, or planned and not yet made), from the log's entries ("entry LENGTH
// CHECK" lines, each followed by its LENGTH bytes, whose first line names it); whole false when
// its entries cannot be walked to its end (a file made with no entry yet is whole: nothing was
// stored).
struct RecordView {
  bool whole = false;
  std::string chip;
  std::size_t stores = 0;
};

RecordView ViewRecord(const std::string& text) {
  RecordView v;
  std::size_t at = 0, stores = 0, open_end = 0, kept = 0, planned = 0, made = 0;
  bool undone = false;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string::npos || text.compare(at, 6, "entry ") != 0) return v;
    std::istringstream frame(text.substr(at + 6, end - at - 6));
    std::size_t length = 0;
    if (!(frame >> length) || length > text.size() - end - 1) return v;
    const std::string body = text.substr(end + 1, length);
    at = end + 1 + length;
    std::istringstream words(body.substr(0, body.find('\n')));
    std::string key;
    std::size_t n = 0;
    words >> key;
    if (key == "head") {
      const std::size_t chip = body.find("\nchip ");
      if (chip != std::string::npos) v.chip = body.substr(chip + 6, 10);
    } else if (key == "store") {
      ++stores;
    } else if (key == "keep" && words >> n) {
      kept = n;
    } else if (key == "undone" && words >> n && n > 0) {
      undone = true;
      open_end = n - 1;
    } else if (key == "plan" && words >> n) {
      planned = n;
    } else if (key == "done" && words >> n) {
      made = n;
    }
  }
  v.whole = true;
  if (!undone) open_end = stores;
  v.stores = planned != 0 ? planned - std::min(made, planned) : open_end > kept ? open_end - kept : 0;
  return v;
}

using Snapshot = std::map<std::string, std::string>;

// A host folder copied whole to `to` (what stood there removed first).
void CopyHost(const fs::path& from, const fs::path& to) {
  fs::remove_all(to);
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
}

// The lasting writes a run listed in the host's sim/writes.list: how many of each kind, how many
// of them wrote a change record, and how many of those replaced or removed one.
struct Writes {
  std::map<std::string, std::uint32_t> count;
  std::uint32_t of_records = 0;
  std::uint32_t records_replaced = 0;
};

Writes ListedWrites(const fs::path& root) {
  Writes writes;
  std::ifstream list(root / "sim/writes.list");
  for (std::string line; std::getline(list, line);) {
    const std::size_t blank = line.find(' ');
    const std::string kind = line.substr(0, blank);
    ++writes.count[kind];
    if (blank != std::string::npos && line.find(std::string(kRecordPrefix), blank) != std::string::npos) {
      ++writes.of_records;
      if (kind == "replace") ++writes.records_replaced;
    }
  }
  return writes;
}

// The records among a host's files.
std::map<std::string, RecordView> RecordsOf(const Snapshot& files) {
  std::map<std::string, RecordView> records;
  for (const auto& [path, text] : files) {
    if (IsChangeRecord(path)) records[path] = ViewRecord(text);
  }
  return records;
}

class Host {
 public:
  Host(fs::path base) : base_(std::move(base)) {
    description_ = ReadFile(base_ / kDescription);
    const nlohmann::json doc = nlohmann::json::parse(description_);
    std::size_t n = 0;
    for (const auto& a : doc.at("adapters")) {
      const std::string name = a.contains("name") ? a["name"].get<std::string>() : "adapter" + std::to_string(n);
      families_[name] = a.at("family").get<std::string>();
      const auto& loc = a.at("location");
      char chip[16];
      std::snprintf(chip, sizeof chip, "%04x:%02x:%02x", Number(loc, "domain"), Number(loc, "bus"), Number(loc, "device"));
      adapters_[chip].push_back(name);
      ++n;
    }
  }

  // The adapters at a chip's place ("dddd:bb:dd").
  std::vector<std::string> AdaptersAt(const std::string& chip) const {
    auto it = adapters_.find(chip);
    return it == adapters_.end() ? std::vector<std::string>{} : it->second;
  }

  const fs::path& base() const { return base_; }

  // A fresh copy of the prepared host at `to`, its description with `cut_short` when given.
  void CopyTo(const fs::path& to, const nlohmann::json* cut_short = nullptr) const {
    CopyHost(base_, to);
    if (cut_short != nullptr) Describe(to, *cut_short);
  }
  // The host at `root` described with `cut_short`.
  void Describe(const fs::path& root, const nlohmann::json& cut_short) const {
    nlohmann::json doc = nlohmann::json::parse(description_);
    doc["cut_short"] = cut_short;
    WriteFile(root / kDescription, doc.dump(1));
  }
  void RestoreDescription(const fs::path& root) const { WriteFile(root / kDescription, description_); }

  // Every file below the root by its path relative to it; an image by its view.
  Snapshot Take(const fs::path& root) const {
    Snapshot s;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
      const std::string path = fs::relative(it->path(), root).string();
      if (it->is_symlink()) {
        s[path] = "link to " + fs::read_symlink(it->path()).string();
      } else if (it->is_regular_file() && !Ignored(path)) {
        std::string view = View(path, ReadFile(it->path()));
        if (!view.empty() || !IsSettings(path)) s[path] = std::move(view);
      }
    }
    return s;
  }

 private:
  static bool IsSettings(const std::string& path) {
    const fs::path p(path);
    std::vector<std::string> parts(p.begin(), p.end());
    return parts.size() == 4 && parts[0] == "sim" && parts[1] == "state" && parts[3] == "settings.json";
  }

  // sim/state/<adapter>/<image>; an adapter's settings by what they hold (a setting of nothing, as
  // "options": {}, is none, and settings of nothing are no file).
  std::string View(const std::string& path, const std::string& bytes) const {
    if (IsSettings(path)) {
      nlohmann::json doc = nlohmann::json::parse(bytes, nullptr, false);
      if (!doc.is_object()) return bytes;
      for (auto it = doc.begin(); it != doc.end();) it = it->is_object() && it->empty() ? doc.erase(it) : std::next(it);
      return doc.empty() ? std::string() : doc.dump(1);
    }
    const fs::path p(path);
    std::vector<std::string> parts(p.begin(), p.end());
    if (parts.size() == 4 && parts[0] == "sim" && parts[1] == "state") {
      auto it = families_.find(parts[2]);
      if (it != families_.end()) return skelder::cut_short::ImageView(it->second, parts[3], bytes);
    }
    return bytes;
  }

  // A location's number: a JSON number or a "0x..." text; 0 when absent.
  static unsigned Number(const nlohmann::json& loc, const char* key) {
    if (!loc.contains(key)) return 0;
    const nlohmann::json& v = loc.at(key);
    return v.is_string() ? static_cast<unsigned>(std::stoul(v.get<std::string>(), nullptr, 0)) : v.get<unsigned>();
  }

  fs::path base_;
  std::string description_;
  std::map<std::string, std::string> families_;
  std::map<std::string, std::vector<std::string>> adapters_;
};

// ---- Checks -----------------------------------------------------------------------------------

class Report {
 public:
  void Fail(const std::string& where, const std::string& what) {
    std::cerr << "FAIL " << where << ": " << what << "\n";
    ++failures_;
  }
  int failures() const { return failures_; }

 private:
  int failures_ = 0;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Where `got` first parts from `want`: the line number and both lines.
std::string FirstDifference(const std::string& got, const std::string& want) {
  const std::vector<std::string> a = Lines(got), b = Lines(want);
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  auto line = [](const std::vector<std::string>& l, std::size_t n) {
    return n < l.size() ? "\"" + l[n].substr(0, 200) + "\"" : std::string("(the end)");
  };
  return "line " + std::to_string(i + 1) + " is " + line(a, i) + ", not " + line(b, i);
}

// Every file of `now` holds what it holds in one of `states` (absent counts as a content);
// `temporaries_allowed` lets files of temporary names stand that no state has.
void CheckFiles(Report& report, const std::string& where, const Snapshot& now, const std::vector<const Snapshot*>& states,
                bool temporaries_allowed, const std::function<bool(const std::string&)>& exempt = nullptr) {
  std::set<std::string> paths;
  for (const auto& [p, _] : now) paths.insert(p);
  for (const Snapshot* s : states) {
    for (const auto& [p, _] : *s) paths.insert(p);
  }
  for (const std::string& p : paths) {
    if (exempt && exempt(p)) continue;
    auto here = now.find(p);
    bool matched = false;
    for (const Snapshot* s : states) {
      auto there = s->find(p);
      const bool same = here == now.end() ? there == s->end() : there != s->end() && there->second == here->second;
      matched = matched || same;
    }
    if (matched) continue;
    if (here != now.end() && LooksTemporary(p)) {
      if (!temporaries_allowed) report.Fail(where, "the temporary " + p + " is left");
      continue;
    }
    report.Fail(where, p + (here == now.end() ? " is missing" : " holds neither of the contents it may hold"));
  }
}

void CheckAnswer(Report& report, const std::string& where, const Answer& got, const std::vector<const Answer*>& may) {
  for (const Answer* a : may) {
    if (*a == got) return;
  }
  std::string text = "answered differently (" + got.end + ")";
  for (const Answer* a : may) {
    text += "\n    from the answer (" + a->end + ") of a clean run: " + FirstDifference(got.out, a->out);
  }
  report.Fail(where, text);
}

std::vector<Answer> RunAll(const Tools& tools, const std::vector<Words>& commands, const fs::path& root,
                           const fs::path& scratch) {
  std::vector<Answer> answers;
  for (const Words& w : commands) answers.push_back(RunCommand(tools, w, root, scratch));
  return answers;
}

// n from 1 to `count`: each, or (with `cuts` above 0) that many spread evenly with the first and
// the last.
std::vector<std::uint32_t> Spread(std::uint32_t count, std::size_t cuts) {
  std::vector<std::uint32_t> ns;
  if (cuts == 0 || count <= cuts) {
    for (std::uint32_t n = 1; n <= count; ++n) ns.push_back(n);
    return ns;
  }
  for (std::size_t i = 0; i < cuts; ++i) {
    const auto n = static_cast<std::uint32_t>(1 + (i * (count - 1) + (cuts - 1) / 2) / (std::max<std::size_t>(cuts, 2) - 1));
    if (ns.empty() || ns.back() != n) ns.push_back(n);
  }
  return ns;
}

// What the clean runs gave: the files and answers every state is judged by.
struct Clean {
  Snapshot old_files, new_files, twice_files, late_files;
  Snapshot old_read_files, new_read_files;  // after the reads (a read may keep what it read)
  std::vector<Answer> read_old, read_new;
  Answer again_on_old, again_on_new;
};

// The adapters' state files of the chips that records of stores name: what the records are about.
std::set<std::string> NamedState(const Host& host, const Snapshot& files) {
  std::set<std::string> folders;
  for (const auto& [path, record] : RecordsOf(files)) {
    if (record.stores == 0) continue;
    for (const std::string& adapter : host.AdaptersAt(record.chip)) folders.insert("sim/state/" + adapter + "/");
  }
  return folders;
}

// A state a cut left, or one built by hand, from the reads on: the reads (the first undoing a
// record), the files after them, the repeat and the files it leaves.
void CheckFromTheReads(Report& report, const std::string& where, const Row& row, const Tools& tools, const Host& host,
                       const Clean& clean, const fs::path& root, const fs::path& scratch) {
  const std::vector<Answer> reads = RunAll(tools, row.read, root, scratch);
  for (std::size_t i = 0; i < reads.size(); ++i) {
    CheckAnswer(report, where + ", the read " + Joined(row.read[i]), reads[i], {&clean.read_old[i], &clean.read_new[i]});
  }
  if (!row.read.empty()) {
    const Snapshot after = host.Take(root);
    const auto records = RecordsOf(after);
    for (const auto& [path, record] : records) {
      if (record.stores != 0 || !record.whole) report.Fail(where + ", after the reads", "the record " + path + " is left");
    }
    // A mark of a change that waits for a reboot may stand until a set answers for it.
    CheckFiles(report, where + ", after the reads", after,
               {&clean.old_files, &clean.new_files, &clean.old_read_files, &clean.new_read_files}, true,
               [&](const std::string& p) { return records.count(p) != 0; });
  }
  const Answer repeat = RunCommand(tools, row.command, root, scratch);
  CheckAnswer(report, where + ", the repeated command", repeat, {&clean.again_on_old, &clean.again_on_new});
  CheckFiles(report, where + ", after the repeat", host.Take(root), {&clean.late_files, &clean.twice_files}, false);
}

// Runs `words` on the host at `root` cut short before its n-th lasting write of `kind`; false,
// and a failure, when it ran to its end instead.
bool RunCut(Report& report, const std::string& where, const Tools& tools, const Host& host, const Words& words,
            const fs::path& root, const fs::path& scratch, const std::string& kind, std::uint32_t n) {
  host.Describe(root, {{"write", kind}, {"nth", n}});
  const Answer a = RunCommand(tools, words, root, scratch);
  host.RestoreDescription(root);
  if (a.end == "signal " + std::to_string(SIGKILL)) return true;
  report.Fail(where, Joined(words) + " was not cut short: it ended by " + a.end);
  return false;
}

// What a cut left: every record whole, every file old or new but the records and the adapters'
// state they name (a temporary may stand).
void CheckAfterTheCut(Report& report, const std::string& where, const Host& host, const Clean& clean,
                      const Snapshot& after) {
  const auto records = RecordsOf(after);
  const std::set<std::string> named = NamedState(host, after);
  for (const auto& [path, record] : records) {
    if (!record.whole) report.Fail(where + ", after the cut", "the record " + path + " is not whole");
  }
  CheckFiles(report, where + ", after the cut", after, {&clean.old_files, &clean.new_files}, true,
             [&](const std::string& p) {
               if (records.count(p) != 0) return true;
               for (const std::string& folder : named) {
                 if (p.compare(0, folder.size(), folder) == 0) return true;
               }
               return false;
             });
}

// The states checked from the reads on, by a digest of their files: another cut that leaves the
// same files leaves the same state (the reads and the repeat meet what they met there), so a
// state is checked once however many cuts reach it.
class SeenStates {
 public:
  // True the first time these files are met.
  bool First(const Snapshot& files) {
    std::uint64_t digest = 14695981039346656037ull;  // FNV-1a over each text and its length
    std::uint64_t bytes = 0;
    auto mix = [&](const std::string& text) {
      auto add = [&](const std::string& piece) {
        for (const unsigned char c : piece) digest = (digest ^ c) * 1099511628211ull;
      };
      add(text);
      add(std::to_string(text.size()));
      bytes += text.size();
    };
    for (const auto& [path, text] : files) {
      mix(path);
      mix(text);
    }
    return seen_.insert({digest, bytes}).second;
  }

 private:
  std::set<std::pair<std::uint64_t, std::uint64_t>> seen_;
};

// A state a cut left, or one built by hand, checked from the reads on unless it was before.
void CheckStateFromTheReads(SeenStates& seen, Report& report, const std::string& where, const Row& row,
                            const Tools& tools, const Host& host, const Clean& clean, const fs::path& root,
                            const fs::path& scratch) {
  if (!seen.First(host.Take(root))) {
    std::cout << "  " << where << ": the files of a state checked before\n";
    return;
  }
  CheckFromTheReads(report, where, row, tools, host, clean, root, scratch);
  std::cout << "  " << where << ": checked\n";
}

// A state that holds a record of stores, met by a first read (the repeated command when the row
// has none) that is itself cut short before each of its lasting writes in turn (the record's
// removal among them; the row's "cuts" spread over each kind): what that cut leaves is checked
// as a cut of the command is, from the reads on, so the second read must complete the record.
// The state at `state` is left as it was.
void CutTheCompletion(SeenStates& seen, Report& report, const std::string& where, const Row& row, const Tools& tools,
                      const Host& host, const Clean& clean, const fs::path& state, const fs::path& work) {
  const Snapshot files = host.Take(state);
  bool holds_stores = false;
  for (const auto& [path, record] : RecordsOf(files)) holds_stores = holds_stores || record.stores != 0;
  if (!holds_stores) return;
  const Words& first = row.read.empty() ? row.command : row.read.front();
  const fs::path completion = work / "completion";
  CopyHost(state, completion);
  fs::remove(completion / "sim/writes.list");
  host.Describe(completion, {{"list", true}});
  RunCommand(tools, first, completion, work);
  const Writes writes = ListedWrites(completion);
  fs::remove(completion / "sim/writes.list");
  host.RestoreDescription(completion);
  // A cut between the completion's last write and the record's removal: when the removal is no
  // lasting write the host can cut before, the state is built by hand, the records as the state
  // held them beside what the whole first read left.
  if (RecordsOf(host.Take(completion)).empty() && writes.records_replaced == 0) {
    for (const auto& [path, text] : files) {
      if (!IsChangeRecord(path)) continue;
      fs::create_directories((completion / path).parent_path());
      WriteFile(completion / path, text);
    }
    CheckStateFromTheReads(seen, report, where + ", the first read run to its end with the record standing", row,
                           tools, host, clean, completion, work);
  }
  for (const auto& [kind, count] : writes.count) {
    for (std::uint32_t n : Spread(count, row.cuts)) {
      const std::string at = where + ", the first read cut at its " + kind + " write " + std::to_string(n) + " of " +
                             std::to_string(count);
      CopyHost(state, completion);
      if (!RunCut(report, at, tools, host, first, completion, work, kind, n)) continue;
      CheckAfterTheCut(report, at, host, clean, host.Take(completion));
      CheckStateFromTheReads(seen, report, at, row, tools, host, clean, completion, work);
    }
  }
  fs::remove_all(completion);
}

int RunRow(const Row& row, const Tools& tools, const fs::path& source, const fs::path& scratch) {
  fs::create_directories(scratch);
  std::string pattern = (scratch / (row.name + ".XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch folder");
  const fs::path work = pattern;
  const fs::path base = work / "base";

  fs::copy(source / row.host, base, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  const Answer built = Run(tools.simhost, {"build", base.string()}, work, work);
  if (built.end != "exit 0") throw std::runtime_error("skelder-simhost build failed: " + built.out);
  for (const Words& w : row.setup) {
    // "cut KIND N words...": the command cut short at its N-th lasting write of KIND.
    if (w.size() > 3 && w[0] == "cut") {
      const std::string description = ReadFile(base / kDescription);
      nlohmann::json doc = nlohmann::json::parse(description);
      doc["cut_short"] = {{"write", w[1]}, {"nth", std::stoul(w[2])}};
      WriteFile(base / kDescription, doc.dump(1));
      const Answer a = RunCommand(tools, Words(w.begin() + 3, w.end()), base, work);
      WriteFile(base / kDescription, description);
      if (a.end != "signal " + std::to_string(SIGKILL)) {
        throw std::runtime_error("the setup " + Joined(w) + " was not cut short: it ended by " + a.end);
      }
      continue;
    }
    const Answer a = RunCommand(tools, w, base, work);
    if (a.end.rfind("exit", 0) != 0) throw std::runtime_error("the setup " + Joined(w) + " ended by " + a.end);
  }
  const Host host(base);
  Clean clean;
  clean.old_files = host.Take(base);

  // The new state, the writes a clean run makes, and the host after command-read-command.
  const fs::path fresh = work / "clean";
  const nlohmann::json listing = {{"list", true}};
  host.CopyTo(fresh, &listing);
  const Answer first = RunCommand(tools, row.command, fresh, work);
  host.RestoreDescription(fresh);
  const Writes listed = ListedWrites(fresh);
  const std::map<std::string, std::uint32_t>& writes = listed.count;
  const std::uint32_t record_writes = listed.of_records;
  clean.new_files = host.Take(fresh);
  // The adapters' state the clean run left, kept for the state built by hand.
  const fs::path new_state = work / "new-state";
  fs::copy(fresh / "sim/state", new_state, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  clean.read_new = RunAll(tools, row.read, fresh, work);
  clean.new_read_files = host.Take(fresh);
  clean.again_on_new = RunCommand(tools, row.command, fresh, work);
  clean.twice_files = host.Take(fresh);

  // The host after read-then-command.
  const fs::path late = work / "late";
  host.CopyTo(late);
  clean.read_old = RunAll(tools, row.read, late, work);
  clean.old_read_files = host.Take(late);
  clean.again_on_old = RunCommand(tools, row.command, late, work);
  clean.late_files = host.Take(late);
  fs::remove_all(late);

  std::cout << row.name << ": " << Joined(row.command) << " answers (" << first.end << "); writes:";
  for (const auto& [kind, count] : writes) std::cout << " " << kind << " " << count;
  std::cout << " (of them " << record_writes << " of change records)\n";

  Report report;
  if (first.end.rfind("exit", 0) != 0) report.Fail("the clean run", "ended by " + first.end);
  // A command that makes no lasting write (a refusal) must leave every file as it was.
  if (writes.empty()) CheckFiles(report, "the clean run, which made no lasting write", clean.new_files, {&clean.old_files}, false);
  for (const Snapshot* files : {&clean.new_files, &clean.twice_files, &clean.late_files}) {
    for (const auto& [path, _] : *files) {
      // Also one a setup cut short left: the command removes those beside its files.
      if (LooksTemporary(path)) report.Fail("a clean run", "left the temporary " + path);
      if (IsChangeRecord(path)) report.Fail("a clean run", "left the record " + path);
    }
  }
  // The first record of stores a cut leaves, and the one of the most stores.
  std::optional<std::pair<std::string, std::string>> first_record, last_record;
  std::size_t first_stores = 0, last_stores = 0;
  const fs::path cut = work / "cut";
  SeenStates seen;
  for (const auto& [kind, count] : writes) {
    for (std::uint32_t n : Spread(count, row.cuts)) {
      const std::string where = kind + " write " + std::to_string(n) + " of " + std::to_string(count);
      host.CopyTo(cut);
      if (!RunCut(report, where, tools, host, row.command, cut, work, kind, n)) continue;
      const Snapshot after = host.Take(cut);
      for (const auto& [path, record] : RecordsOf(after)) {
        if (record.stores != 0 && (!first_record || record.stores < first_stores)) {
          first_record = {path, after.at(path)};
          first_stores = record.stores;
        }
        if (record.stores != 0 && (!last_record || record.stores > last_stores)) {
          last_record = {path, after.at(path)};
          last_stores = record.stores;
        }
      }
      CheckAfterTheCut(report, where, host, clean, after);
      if (!seen.First(after)) {
        std::cout << "  cut at " << where << ": the files of a state checked before\n";
        continue;
      }
      CutTheCompletion(seen, report, where, row, tools, host, clean, cut, work);
      CheckFromTheReads(report, where, row, tools, host, clean, cut, work);
      std::cout << "  cut at " << where << ": checked\n";
    }
  }
  if (record_writes != 0 && !last_record) report.Fail("the cuts", "none left a record of stores to build the states by hand from");
  // The record written, no store made: the first record on the host as it was.
  if (first_record) {
    host.CopyTo(cut);
    fs::create_directories((cut / first_record->first).parent_path());
    WriteFile(cut / first_record->first, first_record->second);
    CutTheCompletion(seen, report, "the first record on the old host", row, tools, host, clean, cut, work);
    CheckStateFromTheReads(seen, report, "the first record on the old host", row, tools, host, clean, cut, work);
    std::cout << "  (the first record held " << first_stores << " stores)\n";
  }
  // Every store made, the record still standing: the adapters' state of the clean run with the
  // record of the most stores.
  if (last_record) {
    host.CopyTo(cut);
    fs::remove_all(cut / "sim/state");
    fs::copy(new_state, cut / "sim/state", fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    fs::create_directories((cut / last_record->first).parent_path());
    WriteFile(cut / last_record->first, last_record->second);
    CutTheCompletion(seen, report, "every store made with the record standing", row, tools, host, clean, cut, work);
    CheckStateFromTheReads(seen, report, "every store made with the record standing", row, tools, host, clean, cut, work);
    std::cout << "  (the last record held " << last_stores << " stores)\n";
  }
  if (report.failures() == 0) {
    fs::remove_all(work);
    std::cout << "ok " << row.name << "\n";
    return 0;
  }
  std::cerr << "FAIL " << row.name << ": " << report.failures() << " failures (the hosts are in " << work << ")\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> args;
  for (int i = 1; i + 1 < argc; i += 2) args[argv[i]] = argv[i + 1];
  for (const char* need : {"--table", "--name", "--skelder", "--simhost", "--probe", "--source", "--scratch"}) {
    if (args.count(need) == 0) {
      std::cerr << "cut_short_runner: " << need << " is missing\n";
      return 2;
    }
  }
  try {
    const Row row = ReadRow(args["--table"], args["--name"]);
    return RunRow(row, {args["--skelder"], args["--simhost"], args["--probe"]}, args["--source"], args["--scratch"]);
  } catch (const std::exception& e) {
    std::cerr << "FAIL " << args["--name"] << ": " << e.what() << "\n";
    return 1;
  }
}
