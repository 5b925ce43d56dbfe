// The support report's probes on this system: the program's build, /proc,
// the package database, the account database, the locale and the
// registry store's files.
#include <dirent.h>
#include <fcntl.h>
#include <langinfo.h>
#include <malloc.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>

#include "appdialogs/SupportReport.h"
#include "common/ShellFolders.h"
#include "common/StaticTypes.h"
#include "common/SystemInfo.h"
#include "platform/ascii_case.h"
#include "platform/folders.h"
#include "platform/registry.h"
#include "preferences/PreferencesDlg.h"
#include "snmpvalues/TimeStamps.h"

namespace {

// Gathers the support report's facts from the running Linux system. CollectSupportFacts is the
// entry point: it takes the about texts and optional settings, calls one probe per topic, and adds
// the program's folders and registry keys. Most probes parse text from /proc or the package
// database through ReadFile, which returns an empty string for a file it cannot open, so
// unavailable sources end as empty or zero fields and not as errors. SystemTimeZone stands apart;
// the collector does not call it.
std::string ReadFile(const std::string &path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Changes ASCII letters only, whatever the locale, and leaves the bytes of UTF-8 text alone.
std::string Lower(std::string text) {
  for (char &c : text) c = static_cast<char>(kx::AsciiToLower(static_cast<unsigned char>(c)));
  return text;
}

// "Key:   value" lines of /proc files.
std::map<std::string, std::string> KeyValues(const std::string &text, char separator) {
  std::map<std::string, std::string> values;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // Splits at the first separator, so the value may contain more of them. Lines without one are
    // skipped.
    const size_t at = line.find(separator);
    if (at == std::string::npos) continue;
    std::string key = line.substr(0, at);
    while (!key.empty() && std::isspace(static_cast<unsigned char>(key.back()))) key.pop_back();
    std::string value = line.substr(at + 1);
    // A value of blanks only finds no position, and the erase then empties it.
    value.erase(0, value.find_first_not_of(" \t"));
    // emplace keeps the first value of a repeated key. In /proc/cpuinfo, which repeats its keys
    // for each processor, that is the first processor's.
    values.emplace(key, value);
  }
  return values;
}

// The number ends at the blank before the unit: "2048 kB" gives 2048 * 1024 = 2097152 bytes. An
// absent key gives 0.
uint64_t KbValue(const std::map<std::string, std::string> &values, const std::string &key) {
  auto it = values.find(key);
  return it == values.end() ? 0 : std::strtoull(it->second.c_str(), nullptr, 10) * 1024;
}

std::string BuildVersion(const TAboutTexts &about) {
  // "Version 2.0.0.0 UR (64-bit)" -> "2.0.0.0"
  const std::string &line = about.LabelAppVersion;
  // Without a blank, npos + 1 wraps to 0 and the whole text is returned. With just one, the
  // version runs to the end of the text.
  const size_t start = line.find(' ') + 1;
  return line.substr(start, line.find(' ', start) - start);
}

// The database holds one block of lines per package, with a blank line between blocks. Fields are
// collected until the block ends and then judged together, since their order does not matter.
// Without the file the list is empty.
std::vector<std::string> InstalledProducts() {
  std::vector<std::string> products;
  std::istringstream status(ReadFile("/var/lib/dpkg/status"));
  std::string package, version, state;
  auto flush = [&] {
    // The leading blank matters: "install ok installed" matches, but "not-installed" and
    // "config-files" do not.
    if (state.find(" installed") != std::string::npos && Lower(package).find("korinex") != std::string::npos)
      products.push_back(package + " " + version);
    package.clear(), version.clear(), state.clear();
  };
  for (std::string line; std::getline(status, line);) {
    if (line.empty()) flush();
    if (line.rfind("Package: ", 0) == 0) package = line.substr(9);
    if (line.rfind("Version: ", 0) == 0) version = line.substr(9);
    if (line.rfind("Status: ", 0) == 0) state = line.substr(8);
  }
  // Handles a last block that no blank line follows.
  flush();
  return products;
}

std::vector<TLoadedModuleFact> LoadedModules(const std::string &version) {
  // Read once and searched for every name, so all entries describe the same moment.
  const std::string maps = ReadFile("/proc/self/maps");
  std::vector<TLoadedModuleFact> modules;
  for (const char *name : {"vantage", "libconduit.so", "libvault.so", "libsieve.so", "libprism.so",
                           "libquill.so", "libherald.so"}) {
    TLoadedModuleFact m;
    m.name = name;
    std::istringstream lines(maps);
    for (std::string line; std::getline(lines, line);) {
      const size_t slash = line.find('/');
      if (slash == std::string::npos) continue;
      // The path is the last column and starts at the line's first slash. Its file name must equal
      // the wanted name in full.
      const std::string path = line.substr(slash);
      if (path.substr(path.find_last_of('/') + 1) != name) continue;
      m.loaded = true;
      m.path = path;
      // The program's own version stands for its libraries too; nothing is read from the library
      // files.
      m.version = version;
      // A library is mapped in several pieces, and the first is enough.
      break;
    }
    if (!m.loaded && std::string(name) == "vantage") {
      // The program itself is always loaded.
      char exe[4096] = {};
      // readlink adds no terminator, so the returned length sets the end of the path.
      const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
      if (n > 0 && std::string(exe, static_cast<size_t>(n)).ends_with("/vantage")) {
        m.loaded = true;
        m.path.assign(exe, static_cast<size_t>(n));
        m.version = version;
      }
    }
    modules.push_back(m);
  }
  return modules;
}

// Follows links, so a link to a regular file counts and a folder does not.
bool IsFile(const std::string &path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Walks the processes in /proc and takes the first whose name matches. If none does, the fact
// keeps its label with an empty path. The kernel cuts the names in comm to 15 characters, so a
// longer process name would not be found.
TServiceFact Service(const std::string &label, const std::string &process, const std::string &version) {
  TServiceFact fact;
  fact.label = label;
  DIR *proc = opendir("/proc");
  if (!proc) return fact;
  while (dirent *entry = readdir(proc)) {
    if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0]))) continue;
    const std::string base = std::string("/proc/") + entry->d_name;
    // A process that ends during the walk reads as an empty name and is passed over.
    std::string comm = ReadFile(base + "/comm");
    while (!comm.empty() && comm.back() == '\n') comm.pop_back();
    if (comm != process) continue;
    fact.running = true;
    char exe[4096] = {};
    // The link of another user's process may be unreadable; the path then carries the error text,
    // for example "(ERROR(5): Access is denied)".
    const ssize_t n = readlink((base + "/exe").c_str(), exe, sizeof exe - 1);
    if (n > 0) {
      fact.path.assign(exe, static_cast<size_t>(n));
      // The program's version applies to beacon alone. The others get none, and the report leaves
      // out the brackets.
      fact.version = process == "beacon" ? version : "";
    } else {
      fact.path = ErrorText(PathErrorCode(errno, base + "/exe"));
    }
    break;
  }
  closedir(proc);
  return fact;
}

void UserFacts(TSupportFacts &f) {
  const passwd *pw = getpwuid(geteuid());
  if (pw) {
    f.userName = pw->pw_name;
    const std::string gecos = pw->pw_gecos ? pw->pw_gecos : "";
    // The account's comment field is a comma list with the name first: "Full Name,Room 5" gives
    // "Full Name". Without a comma the whole field is used.
    f.userDisplayName = gecos.substr(0, gecos.find(','));
  } else {
    f.userName = f.userDisplayName = ErrorText(errno ? errno : 1332);
  }
  f.userName = f.userName.substr(0, 1024);
  f.userDisplayName = f.userDisplayName.substr(0, 1024);
  // Full rights for the effective root; the real root without them keeps
  // the right to regain them.
  f.administrator = geteuid() == 0 || getuid() == 0;
  f.elevated = geteuid() == 0;
}

void LocaleFacts(TSupportFacts &f) {
  const char *messages = std::setlocale(LC_MESSAGES, nullptr);
  const char *lang = std::getenv("LANG");
  // An empty LANG counts as unset, and the active message locale takes its place.
  f.language = lang && *lang ? lang : (messages ? messages : "C");
  const char *ctype = std::setlocale(LC_CTYPE, nullptr);
  std::string locale = ctype ? ctype : "C";
  f.localeId = locale;
  // For en_US.UTF-8 the ID is the whole text, the name is "en" and the abbreviation "en_US". A
  // plain "C" is the same in all three.
  f.localeName = locale.substr(0, locale.find_first_of("_.@"));
  f.localeAbbreviation = locale.substr(0, locale.find_first_of(".@"));
}

void ProcessorFacts(TSupportFacts &f) {
  const std::map<std::string, std::string> cpu = KeyValues(ReadFile("/proc/cpuinfo"), ':');
  auto value = [&](const char *key) {
    auto it = cpu.find(key);
    return it == cpu.end() ? std::string() : it->second.substr(0, 127);
  };
  utsname names{};
  const std::string machine = uname(&names) == 0 ? names.machine : "Unknown";
  // Not every processor type lists these keys in cpuinfo; the machine name, such as aarch64, fills
  // in for them.
  f.cpuArchitecture = value("model name").empty() ? machine : value("model name");
  f.cpuType =
      value("cpu family").empty() ? machine : "Family " + value("cpu family") + " Model " + value("model");
  f.cpuLevel = value("vendor_id");
  f.cpuCount = static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
}

void MemoryFacts(TSupportFacts &f) {
  const auto mem = KeyValues(ReadFile("/proc/meminfo"), ':');
  f.physical = KbValue(mem, "MemTotal");
  f.availPhysical = KbValue(mem, "MemAvailable");
  f.pageFile = KbValue(mem, "SwapTotal");
  f.availPageFile = KbValue(mem, "SwapFree");
  f.virtualTotal = KbValue(mem, "CommitLimit");
  const uint64_t committed = KbValue(mem, "Committed_AS");
  // Committed memory may exceed the limit when the kernel overcommits; unsigned subtraction would
  // then wrap to a huge number.
  f.availVirtual = f.virtualTotal > committed ? f.virtualTotal - committed : 0;
  const auto status = KeyValues(ReadFile("/proc/self/status"), ':');
  // Decides whether the report prints the process figures at all.
  f.processCounters = status.count("VmRSS") != 0;
  f.workingSet = KbValue(status, "VmRSS");
  f.peakWorkingSet = KbValue(status, "VmHWM");
  f.pagefileUsage = KbValue(status, "VmSwap");
  f.peakPagefileUsage = KbValue(status, "VmPeak");
  std::istringstream stat(ReadFile("/proc/self/stat"));
  std::string field;
  for (int i = 1; i <= 12 && stat >> field; ++i) {
    // Fields 10 and 12 are the minor and the major faults, and the report shows their sum.
    // Counting by blanks relies on a program name, in field 2, that contains none.
    if (i == 10 || i == 12) f.pageFaults += std::strtoull(field.c_str(), nullptr, 10);
  }
  const struct mallinfo2 heap = mallinfo2();
  // Blocks mapped on their own are not part of the arena's figure and have to be added.
  f.heapUsed = heap.uordblks + heap.hblkhd;
  f.smallBlocks = heap.smblks;
  f.smallSize = heap.fsmblks;
  f.smallReserved = heap.fsmblks;
  f.mediumBlocks = heap.ordblks;
  f.mediumSize = heap.uordblks;
  f.mediumReserved = heap.arena;
  f.largeBlocks = heap.hblks;
  f.largeSize = heap.hblkhd;
  f.largeReserved = heap.hblkhd;
  // The allocator's free-chunk size classes (malloc_info).
  char *buffer = nullptr;
  size_t size = 0;
  if (FILE *out = open_memstream(&buffer, &size)) {
    (void)malloc_info(0, out);
    // The stream sets buffer and size when it is closed, so the text is copied after this. The
    // buffer then belongs to this function and is freed.
    fclose(out);
    std::istringstream xml(std::string(buffer, size));
    free(buffer);
    for (std::string line; std::getline(xml, line);) {
      // Stops at the second heap, so the classes are those of the main heap.
      if (line.find("<heap nr=\"1\"") != std::string::npos) break;
      if (line.find("<size from=") == std::string::npos) continue;
      auto attr = [&](const char *name) -> uint64_t {
        // Searching with the equals sign and quote keeps "to" from matching inside "total". An
        // absent attribute reads as 0.
        const size_t at = line.find(std::string(name) + "=\"");
        return at == std::string::npos
                   ? 0
                   : std::strtoull(line.c_str() + at + std::strlen(name) + 2, nullptr, 10);
      };
      THeapClassFact c;
      c.blockSize = attr("to");
      c.count = attr("count");
      c.bytesInUse = attr("total");
      c.reserved = attr("total");
      f.heapClasses.push_back(c);
    }
  }
  // The entries "." and ".." are not counted. If the folder cannot be opened, handles stays unset
  // and the report shows a blank.
  size_t handles = 0;
  if (DIR *fds = opendir("/proc/self/fd")) {
    while (const dirent *entry = readdir(fds))
      if (entry->d_name[0] != '.') ++handles;
    closedir(fds);
    f.handles = handles > 0 ? handles - 1 : 0;  // less the listing's own descriptor
  }
}

// Climbs from (N/A), when the key does not open, over (RO) and (RW) to (RWA), when the effective
// user also owns the store's file. Write access is judged by that file and not by the key, so an
// absent file gives (RO).
std::string RegistryAccess(HKEY root, const char *path, const std::string &storeFile) {
  std::string access = "(N/A)";
  HKEY key = nullptr;
  if (RegOpenKeyEx(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return access;
  RegCloseKey(key);
  access = "(RO)";
  if (faccessat(AT_FDCWD, storeFile.c_str(), W_OK, AT_EACCESS) != 0) return access;
  access = "(RW)";
  struct stat st {};
  if (stat(storeFile.c_str(), &st) == 0 && st.st_uid == geteuid()) access = "(RWA)";
  return access;
}

// Avoids a doubled slash. With an empty folder the bare name comes back, which is then a relative
// path.
std::string Joined(const std::string &folder, const std::string &name) {
  if (folder.empty()) return name;
  return folder + (folder.back() == '/' ? "" : "/") + name;
}

}  // namespace

TTimeZoneFacts SystemTimeZone() {
  TTimeZoneFacts tz;
  // Sets the globals timezone and daylight that are read below; localtime_r is not required to do
  // so.
  tzset();
  const time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  // The sign is turned round, because tm_gmtoff counts east of UTC as positive and timezone counts
  // west. One hour east gives -3600 here and a bias of -60.
  tz.utcOffsetSeconds = static_cast<int32_t>(-local.tm_gmtoff);
  tz.bias = static_cast<int32_t>(timezone / 60);
  if (daylight) {
    tz.mode = local.tm_isdst > 0 ? TTimeZoneFacts::Daylight : TTimeZoneFacts::Standard;
    // The part that summer time adds to the standard bias: with tm_gmtoff 7200 and bias -60 it is
    // -120 + 60 = -60.
    if (local.tm_isdst > 0) tz.daylightBias = static_cast<int32_t>(-local.tm_gmtoff / 60) - tz.bias;
  }
  return tz;
}

// settings may be null: the detailed memory table is then off, and the compiler, help and manual
// paths are empty, which the report shows as not found.
TSupportFacts CollectSupportFacts(const TPreferencesDlg *settings, const TAboutTexts &about) {
  TSupportFacts f;
  f.about = about;
  f.supportAddress = MakerTexts().supportAddress;
  f.installedProducts = InstalledProducts();
  f.now = DateTimeToText(NowDateTime());
  const std::string version = BuildVersion(about);
  f.modules = LoadedModules(version);
  const std::string programFolder = ProgramFolder();
  for (const char *name : {"mimic", "loom", "anvil"}) {
    TProgramFileFact p;
    p.path = Joined(programFolder, name);
    // Stays unset when the program is not installed, and the report then prints the path alone.
    if (IsFile(p.path)) p.version = version;
    f.programFiles.push_back(p);
  }
  f.services = {Service("snmptrapd service running:           ", "snmptrapd", version),
                Service("Korinex SNMP TRAP service running:   ", "beacon", version),
                Service("snmpd service running:               ", "snmpd", version)};
  DWORD major = 0, minor = 0, build = 0, revision = 0;
  utsname names{};
  // Both calls must succeed, otherwise neither the version nor the service pack is filled in.
  if (GetSystemFileVersion(&major, &minor, &build, &revision) && uname(&names) == 0) {
    f.systemVersion = std::to_string(major) + "." + std::to_string(minor) + " Build " + std::to_string(build);
    f.servicePack = std::string(names.version).substr(0, 128);
  }
  UserFacts(f);
  LocaleFacts(f);
  ProcessorFacts(f);
  MemoryFacts(f);
  f.detailedMemory = settings && settings->bSupportDetailedMemory();
  f.topDown = GlobalParameters.bTopDownMemoryAllocations_x64;

  const TGlobalParameters &g = GlobalParameters;
  const std::string user = g.szApplicationCurrentuserRootPath;
  const std::string shared = g.szApplicationLocalMachineRootPath;
  const std::string modules = g.szApplicationLocalMachineSmiModulesRootPath;
  char exe[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  // The last value of an entry asks for a blank line after it, which forms the groups in the
  // report. Order here is order there.
  f.directories = {
      {"System:      [", "/usr/lib", false},
      {"Config:      [", "/etc", false},
      {"Temp:        [", kx::TempDir(), true},
      {"Exe:         [", n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string(), false},
      {"Exe:         [", Joined(programFolder, "mimic"), false},
      {"Exe:         [", Joined(programFolder, "loom"), false},
      {"Exe:         [", Joined(programFolder, "anvil"), true},
      {"AppData:     [", user, false},
      {"SharedData:  [", shared, true},
      {"AgentPrFldr: [", Joined(user, "AgentProfiles"), false},
      {"UsmFldr:     [", Joined(user, "Usm"), false},
      {"TrapUsmData: [", g.szVantageDinvaleUsmDatabaseFilePathXml, false},
      {"BookmFldr:   [", Joined(user, "Bookmarks"), false},
      {"BookmData:   [", Joined(user, "Bookmarks/Vantage.bkmx"), false},
      {"InetFldr:    [", Joined(user, "InetAddress"), false},
      {"InetData:    [", Joined(user, "InetAddress/InetAddress.iatx"), false},
      {"LogData:     [", g.szVantageLogPath, false},
      {"IeeeFldr:    [", Joined(user, "Ieee"), false},
      {"IeeeData:    [", Joined(user, "Ieee/IeeeAssignedNumbersHwAddresses.xml"), false},
      {"CacheFldr:   [", Joined(user, "Cache"), false},
      {"CacheData:   [", Joined(user, "Cache/AgentProfilesCache.xml"), true},
      {"ModulesData: [", modules, false},
      {"ModulesData: [", Joined(modules, "MIB Modules"), false},
      {"ModulesData: [", Joined(modules, "MIB Modules/SMI"), false},
      {"ModulesData: [", Joined(modules, "MIB Modules/SMIDB"), false},
      {"RegistrData: [", Joined(modules, "Module Registrations"), false},
      {"GroupsData:  [", Joined(modules, "Groups"), false},
      {"GroupsData:  [", g.szMibGroupsFilePath, false},
      {"AliasesData: [", Joined(modules, "Global Aliases"), false},
      {"AliasesData: [", Joined(modules, "Global Aliases/aliases.ini"), true},
      {"Anvil:       [", settings ? settings->sCompilerFile() : std::string(), false},
      {"Help:        [", settings ? settings->sHelpFile() : std::string(), false},
      {"UserManual:  [", settings ? settings->sUsersGuideFile() : std::string(), false},
  };
  // Each registry root is kept in one file, so keys under the same root differ in access only by
  // whether they open. The last value below asks for a blank line before the entry.
  const std::string userStore = kx::UserConfigDir() + "/user.reg";
  const std::string machineStore = kx::MachineDir() + "/machine.reg";
  f.registry = {
      {"User root:    [HKEY_CURRENT_USER\\SOFTWARE\\Korinex] ",
       RegistryAccess(HKEY_CURRENT_USER, "SOFTWARE\\Korinex", userStore), false},
      {"Program root: [HKEY_CURRENT_USER\\SOFTWARE\\Korinex\\Vantage\\2.0] ",
       RegistryAccess(HKEY_CURRENT_USER, "SOFTWARE\\Korinex\\Vantage\\2.0", userStore), false},
      {"History:      [HKEY_CURRENT_USER\\SOFTWARE\\Korinex\\Vantage\\2.0\\HistoryLists] ",
       RegistryAccess(HKEY_CURRENT_USER, "SOFTWARE\\Korinex\\Vantage\\2.0\\HistoryLists", userStore), false},
      {"Layouts:      [HKEY_CURRENT_USER\\SOFTWARE\\Korinex\\Vantage\\2.0\\Layouts] ",
       RegistryAccess(HKEY_CURRENT_USER, "SOFTWARE\\Korinex\\Vantage\\2.0\\Layouts", userStore), false},
      {"Preferences:  [HKEY_CURRENT_USER\\SOFTWARE\\Korinex\\Vantage\\2.0\\Preferences] ",
       RegistryAccess(HKEY_CURRENT_USER, "SOFTWARE\\Korinex\\Vantage\\2.0\\Preferences", userStore), false},
      {"Shared root:  [HKEY_LOCAL_MACHINE\\SOFTWARE\\Korinex] ",
       RegistryAccess(HKEY_LOCAL_MACHINE, "SOFTWARE\\Korinex", machineStore), true},
  };
  return f;
}
