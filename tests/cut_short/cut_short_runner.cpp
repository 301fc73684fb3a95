// Runs one row of the cut-short table (cases.txt): a changing command is killed at its n-th
// lasting write of each kind, for n spread over the writes a clean run makes, and what it leaves
// is checked:
//   - right after the cut every file below the host root holds its old or its new content (an
//     NVRAM or flash image by what its directories name: the old image in use, or the new);
//     a temporary file may be left over;
//   - the next read answers as it does before or after a clean run;
//   - the repeated command then answers as on either of those states and leaves every file as
//     the clean runs leave it, without any temporary.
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

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
  std::size_t cuts = 6;  // values of n per kind of write, at most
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
    if (row.cuts == 0) throw std::runtime_error("row " + name + ": cuts counts from 1");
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

using Snapshot = std::map<std::string, std::string>;

class Host {
 public:
  Host(fs::path base) : base_(std::move(base)) {
    description_ = ReadFile(base_ / kDescription);
    const nlohmann::json doc = nlohmann::json::parse(description_);
    std::size_t n = 0;
    for (const auto& a : doc.at("adapters")) {
      const std::string name = a.contains("name") ? a["name"].get<std::string>() : "adapter" + std::to_string(n);
      families_[name] = a.at("family").get<std::string>();
      ++n;
    }
  }

  const fs::path& base() const { return base_; }

  // A fresh copy of the prepared host at `to`, its description with `cut_short` when given.
  void CopyTo(const fs::path& to, const nlohmann::json* cut_short = nullptr) const {
    fs::remove_all(to);
    fs::copy(base_, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    if (cut_short != nullptr) {
      nlohmann::json doc = nlohmann::json::parse(description_);
      doc["cut_short"] = *cut_short;
      WriteFile(to / kDescription, doc.dump(1));
    }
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
        s[path] = View(path, ReadFile(it->path()));
      }
    }
    return s;
  }

 private:
  // sim/state/<adapter>/<image>
  std::string View(const std::string& path, const std::string& bytes) const {
    const fs::path p(path);
    std::vector<std::string> parts(p.begin(), p.end());
    if (parts.size() == 4 && parts[0] == "sim" && parts[1] == "state") {
      auto it = families_.find(parts[2]);
      if (it != families_.end()) return skelder::cut_short::ImageView(it->second, parts[3], bytes);
    }
    return bytes;
  }

  fs::path base_;
  std::string description_;
  std::map<std::string, std::string> families_;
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
                bool temporaries_allowed) {
  std::set<std::string> paths;
  for (const auto& [p, _] : now) paths.insert(p);
  for (const Snapshot* s : states) {
    for (const auto& [p, _] : *s) paths.insert(p);
  }
  for (const std::string& p : paths) {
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

// n from 1 to `count`: each, or `cuts` of them spread evenly with the first and the last.
std::vector<std::uint32_t> Spread(std::uint32_t count, std::size_t cuts) {
  std::vector<std::uint32_t> ns;
  if (count <= cuts) {
    for (std::uint32_t n = 1; n <= count; ++n) ns.push_back(n);
    return ns;
  }
  for (std::size_t i = 0; i < cuts; ++i) {
    const auto n = static_cast<std::uint32_t>(1 + (i * (count - 1) + (cuts - 1) / 2) / (cuts - 1));
    if (ns.empty() || ns.back() != n) ns.push_back(n);
  }
  return ns;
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
    const Answer a = RunCommand(tools, w, base, work);
    if (a.end.rfind("exit", 0) != 0) throw std::runtime_error("the setup " + Joined(w) + " ended by " + a.end);
  }
  const Host host(base);
  const Snapshot old_files = host.Take(base);

  // The new state, the writes a clean run makes, and the host after command-read-command.
  const fs::path clean = work / "clean";
  const nlohmann::json listing = {{"list", true}};
  host.CopyTo(clean, &listing);
  const Answer first = RunCommand(tools, row.command, clean, work);
  host.RestoreDescription(clean);
  std::map<std::string, std::uint32_t> writes;
  {
    std::ifstream list(clean / "sim/writes.list");
    for (std::string line; std::getline(list, line);) ++writes[line.substr(0, line.find(' '))];
  }
  const Snapshot new_files = host.Take(clean);
  const std::vector<Answer> read_new = RunAll(tools, row.read, clean, work);
  const Answer again_on_new = RunCommand(tools, row.command, clean, work);
  const Snapshot twice_files = host.Take(clean);

  // The host after read-then-command.
  const fs::path late = work / "late";
  host.CopyTo(late);
  const std::vector<Answer> read_old = RunAll(tools, row.read, late, work);
  const Answer again_on_old = RunCommand(tools, row.command, late, work);
  const Snapshot late_files = host.Take(late);
  fs::remove_all(late);

  std::cout << row.name << ": " << Joined(row.command) << " answers (" << first.end << "); writes:";
  for (const auto& [kind, count] : writes) std::cout << " " << kind << " " << count;
  std::cout << "\n";

  Report report;
  if (first.end.rfind("exit", 0) != 0) report.Fail("the clean run", "ended by " + first.end);
  // A command that makes no lasting write (a refusal) must leave every file as it was.
  if (writes.empty()) CheckFiles(report, "the clean run, which made no lasting write", new_files, {&old_files}, false);
  for (const auto& [path, _] : new_files) {
    if (old_files.count(path) == 0 && LooksTemporary(path)) report.Fail("the clean run", "left the temporary " + path);
  }
  const fs::path cut = work / "cut";
  for (const auto& [kind, count] : writes) {
    for (std::uint32_t n : Spread(count, row.cuts)) {
      const std::string where = kind + " write " + std::to_string(n) + " of " + std::to_string(count);
      const nlohmann::json fault = {{"write", kind}, {"nth", n}};
      host.CopyTo(cut, &fault);
      const Answer a = RunCommand(tools, row.command, cut, work);
      host.RestoreDescription(cut);
      if (a.end != "signal " + std::to_string(SIGKILL)) {
        report.Fail(where, "the command was not cut short: it ended by " + a.end);
        continue;
      }
      CheckFiles(report, where + ", after the cut", host.Take(cut), {&old_files, &new_files}, true);
      const std::vector<Answer> reads = RunAll(tools, row.read, cut, work);
      for (std::size_t i = 0; i < reads.size(); ++i) {
        CheckAnswer(report, where + ", the read " + Joined(row.read[i]), reads[i], {&read_old[i], &read_new[i]});
      }
      const Answer repeat = RunCommand(tools, row.command, cut, work);
      CheckAnswer(report, where + ", the repeated command", repeat, {&again_on_old, &again_on_new});
      CheckFiles(report, where + ", after the repeat", host.Take(cut), {&late_files, &twice_files}, false);
      std::cout << "  cut at " << where << ": checked\n";
    }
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
