// Finding and running the desktop's registered viewer (freedesktop.org
// shared MIME database, MIME applications associations and desktop entries).
#include "DesktopViewer.h"

#include <fnmatch.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/ascii_case.h"
#include "platform/folders.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

// Empty parts are dropped, so "a;;b;" gives "a" and "b", and an empty text gives no parts at all.
std::vector<std::string> SplitList(const std::string &text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator))
    if (!part.empty()) parts.push_back(part);
  return parts;
}

// An unset, empty or relative value counts as absent and yields the fallback; for the empty string
// value[0] is the terminating zero, so the test is valid there too.
std::string AbsoluteEnv(const char *name, const std::string &fallback) {
  const char *value = std::getenv(name);
  return value && value[0] == '/' ? std::string(value) : fallback;
}

// The fallback replaces only an unset or empty variable. Relative entries are skipped one by one,
// so a variable holding nothing but relative folders gives an empty list.
std::vector<std::string> AbsoluteEnvList(const char *name, const std::string &fallback) {
  const char *value = std::getenv(name);
  std::vector<std::string> dirs;
  for (const std::string &dir : SplitList(value && *value ? value : fallback, ':'))
    if (dir[0] == '/') dirs.push_back(dir);
  return dirs;
}

// $XDG_DATA_HOME first, then $XDG_DATA_DIRS.
std::vector<std::string> DataDirs() {
  // The order is the precedence: the searches below take the first hit, so a user's file hides a
  // system file of the same name.
  std::vector<std::string> dirs{AbsoluteEnv("XDG_DATA_HOME", kx::HomeDir() + "/.local/share")};
  for (const std::string &dir : AbsoluteEnvList("XDG_DATA_DIRS", "/usr/local/share:/usr/share"))
    dirs.push_back(dir);
  return dirs;
}

std::vector<std::string> ConfigDirs() {
  std::vector<std::string> dirs{AbsoluteEnv("XDG_CONFIG_HOME", kx::HomeDir() + "/.config")};
  for (const std::string &dir : AbsoluteEnvList("XDG_CONFIG_DIRS", "/etc/xdg")) dirs.push_back(dir);
  return dirs;
}

std::string Trim(const std::string &text) {
  const size_t first = text.find_first_not_of(" \t\r");
  // A blank text must leave here, because substr with npos as its start would throw.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The keys of one group of a desktop-entry-style file.
std::map<std::string, std::string> ReadGroup(const std::string &path, const std::string &group) {
  // A file that cannot be opened gives an empty map, which callers treat like a file without the
  // group. emplace keeps the first of duplicate keys. Translated keys such as "Name[de]" are
  // stored under their full spelling and do not replace "Name".
  std::map<std::string, std::string> keys;
  std::ifstream in(path);
  std::string line;
  bool inGroup = false;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      inGroup = line == "[" + group + "]";
      continue;
    }
    const size_t equals = line.find('=');
    if (inGroup && equals != std::string::npos)
      keys.emplace(Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)));
  }
  return keys;
}

std::string FindEntry(const std::string &id) {
  // A slash would let an ID taken from an association list lead out of the applications folder, so
  // such an ID finds nothing.
  if (id.empty() || id.find('/') != std::string::npos) return {};
  for (const std::string &dir : DataDirs()) {
    const std::string path = dir + "/applications/" + id;
    if (fs::is_regular_file(path)) return path;
  }
  return {};
}

// The program of a command: an absolute path as it is, else looked up in PATH.
std::string FindProgram(const std::string &name) {
  if (name.empty()) return {};
  if (name[0] == '/') return access(name.c_str(), X_OK) == 0 ? name : std::string();
  // A relative path with a slash would depend on the current folder, so it is refused rather than
  // searched for.
  if (name.find('/') != std::string::npos) return {};
  for (const std::string &dir : AbsoluteEnvList("PATH", "/usr/local/bin:/usr/bin:/bin")) {
    const std::string path = dir + "/" + name;
    // Folders usually pass the X_OK test as well, hence the second check for a regular file.
    if (access(path.c_str(), X_OK) == 0 && fs::is_regular_file(path)) return path;
  }
  return {};
}

// Looking up a missing key with [] yields an empty text, so absent and empty keys are treated
// alike: no Exec means not runnable, no TryExec means nothing more to test.
bool Runnable(const std::string &entryPath) {
  auto keys = ReadGroup(entryPath, "Desktop Entry");
  if (keys["Type"] != "Application" || keys["Hidden"] == "true" || keys["Exec"].empty()) return false;
  return keys["TryExec"].empty() || !FindProgram(keys["TryExec"]).empty();
}

// The general escapes of a desktop-entry string value (\s \n \t \r \\);
// other escapes stay for the quoting rules of the command line.
std::string UnescapeValue(const std::string &value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    // A backslash at the very end has no partner and is kept as it is.
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    switch (const char c = value[++i]) {
      case 's':
        out += ' ';
        break;
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case '\\':
        out += '\\';
        break;
      default:
        // The backslash is kept with its character because SplitExec runs afterwards and still
        // needs pairs such as \" to tell an escaped quote from a closing one.
        out += '\\';
        out += c;
    }
  }
  return out;
}

// Splits an Exec value into arguments: blanks separate them, a double-quoted
// argument may hold blanks and the escapes \" \` \$ \\. Quoted arguments
// are marked so that their field codes are left alone.
bool SplitExec(const std::string &exec, std::vector<std::pair<std::string, bool>> *args) {
  size_t i = 0;
  while (i < exec.size()) {
    while (i < exec.size() && exec[i] == ' ') ++i;
    if (i == exec.size()) break;
    std::string arg;
    bool quoted = false;
    if (exec[i] == '"') {
      quoted = true;
      ++i;
      for (;; ++i) {
        // The text ended inside the quotes: the whole command is rejected, though arguments split
        // before it are already in *args.
        if (i == exec.size()) return false;
        if (exec[i] == '"') {
          ++i;
          break;
        }
        // Only the backslash is skipped here; the escaped character is appended below without
        // being tested as a closing quote.
        if (exec[i] == '\\' && i + 1 < exec.size() &&
            std::string("\"`$\\").find(exec[i + 1]) != std::string::npos)
          ++i;
        arg += exec[i];
      }
    } else {
      while (i < exec.size() && exec[i] != ' ') arg += exec[i++];
    }
    // A quoted empty argument ("") is recorded too, since it is a real, if empty, argument.
    args->emplace_back(arg, quoted);
  }
  return !args->empty();
}

}  // namespace

// The heaviest matching pattern wins, and among equal weights the longest. For "a.tar.gz" with
// "*.gz" and "*.tar.gz" both at weight 50, the second wins with 8 characters against 4. On a full
// tie the earlier line stays. No match gives an empty text.
std::string MimeTypeForFileName(const std::string &fileName) {
  std::string best;
  int bestWeight = -1;
  size_t bestLength = 0;
  for (const std::string &dir : DataDirs()) {
    std::ifstream in(dir + "/mime/globs2");
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      const std::vector<std::string> fields = SplitList(line, ':');
      if (fields.size() < 3) continue;
      const int weight = std::atoi(fields[0].c_str());
      const bool caseSensitive = fields.size() > 3 && fields[3].find("cs") != std::string::npos;
      if (fnmatch(fields[2].c_str(), fileName.c_str(), caseSensitive ? 0 : FNM_CASEFOLD) != 0) continue;
      // bestWeight starts at -1 so that even a pattern of weight 0 can be the first match.
      if (weight > bestWeight || (weight == bestWeight && fields[2].size() > bestLength)) {
        best = fields[1];
        bestWeight = weight;
        bestLength = fields[2].size();
      }
    }
    if (!best.empty()) return best;  // the user's own database comes first
  }
  return best;
}

std::string SchemeHandlerType(const std::string &target) {
  const size_t colon = target.find(':');
  if (colon == std::string::npos || colon < 2) return {};
  std::string scheme = target.substr(0, colon);
  for (char &c : scheme) {
    // This also rejects paths with a colon further on: "/tmp/a:b" fails at its first slash.
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
    c = static_cast<char>(kx::AsciiToLower(static_cast<unsigned char>(c)));
  }
  // Tested after lower-casing, so "FILE:" is excluded just like "file:".
  if (!std::isalpha(static_cast<unsigned char>(scheme[0])) || scheme == "file") return {};
  return "x-scheme-handler/" + scheme;
}

// The group is the outer loop, so a default in any list, even a system one, outranks an added
// association in the user's own list. Within a group the configuration folders come before the
// data folders. IDs whose entry is missing or not runnable are passed over, and the next one is
// tried.
std::string DefaultApplicationEntry(const std::string &mimeType) {
  if (mimeType.empty()) return {};
  std::vector<std::string> lists;
  for (const std::string &dir : ConfigDirs()) lists.push_back(dir + "/mimeapps.list");
  for (const std::string &dir : DataDirs()) lists.push_back(dir + "/applications/mimeapps.list");
  for (const char *group : {"Default Applications", "Added Associations"})
    for (const std::string &list : lists)
      for (const std::string &id : SplitList(ReadGroup(list, group)[mimeType], ';')) {
        const std::string path = FindEntry(Trim(id));
        if (!path.empty() && Runnable(path)) return path;
      }
  // No association: the first entry (by folder, then name) that lists the type.
  for (const std::string &dir : DataDirs()) {
    std::vector<fs::path> entries;
    // With the error code, a folder that cannot be opened gives an empty range instead of an
    // exception.
    std::error_code ec;
    for (const auto &e : fs::directory_iterator(dir + "/applications", ec))
      if (e.path().extension() == ".desktop") entries.push_back(e.path());
    // Directory iteration has no defined order; sorting keeps the choice the same from run to run.
    std::sort(entries.begin(), entries.end());
    for (const fs::path &entry : entries) {
      const std::vector<std::string> types = SplitList(ReadGroup(entry, "Desktop Entry")["MimeType"], ';');
      if (std::find(types.begin(), types.end(), mimeType) != types.end() && Runnable(entry)) return entry;
    }
  }
  return {};
}

// Builds the argument vector with the target as one element, or inside one, so blanks in it never
// split it. On false, *argv may be untouched or partly filled and must not be used.
bool EntryCommandLine(const std::string &entryPath, const std::string &target,
                      std::vector<std::string> *argv) {
  auto keys = ReadGroup(entryPath, "Desktop Entry");
  std::vector<std::pair<std::string, bool>> args;
  // Unescaping has to come before splitting, as the value's escapes wrap those of the quoting
  // rules: \\$ in the file becomes \$ here and $ inside a quoted argument.
  if (!SplitExec(UnescapeValue(keys["Exec"]), &args)) return false;
  argv->clear();
  bool targetPassed = false;
  for (const auto &[arg, quoted] : args) {
    if (!quoted && (arg == "%F" || arg == "%U" || arg == "%f" || arg == "%u")) {
      argv->push_back(target);
      targetPassed = true;
      continue;
    }
    if (!quoted && arg == "%i") {
      // The one code that turns into two arguments, or into none when the entry names no icon.
      if (!keys["Icon"].empty()) argv->insert(argv->end(), {"--icon", keys["Icon"]});
      continue;
    }
    std::string expanded;
    for (size_t i = 0; i < arg.size(); ++i) {
      // Quoted arguments are copied literally, and a lone % at the end stays.
      if (quoted || arg[i] != '%' || i + 1 == arg.size()) {
        expanded += arg[i];
        continue;
      }
      // Codes embedded in an argument are replaced in place: "--file=%f" becomes
      // "--file=/tmp/a.txt". A code matched by none of the tests below disappears together with
      // its %.
      const char code = arg[++i];
      if (code == '%') expanded += '%';
      if (code == 'c') expanded += keys["Name"];
      if (code == 'k') expanded += entryPath;
      if (code == 'f' || code == 'u' || code == 'F' || code == 'U') {
        expanded += target;
        targetPassed = true;
      }
    }
    // An unquoted argument that consisted only of dropped codes vanishes instead of reaching the
    // program as an empty argument.
    if (!expanded.empty() || quoted) argv->push_back(expanded);
  }
  if (argv->empty()) return false;
  const std::string program = FindProgram((*argv)[0]);
  if (program.empty()) return false;
  (*argv)[0] = program;
  // A command without a target code still has to receive the target: "view -n" with /tmp/a.pdf
  // runs as the found path of view, then -n, then /tmp/a.pdf.
  if (!targetPassed) argv->push_back(target);
  return true;
}

}  // namespace desktop
