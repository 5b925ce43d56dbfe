// The CSV log and the copy table of the info window.
#include "infoquery/InfoLog.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <string_view>

#include "common/MibServices.h"

namespace {

// Renders the same rows in two ways: as quoted CSV lines and as a space-padded table. CSV cells
// pass through CsvCell and are joined by JoinCells, and the log file object appends the finished
// lines. Open has to succeed before WriteRun, which otherwise returns false; each run first checks
// that the file name still leads to the open file, then writes a header if one is due, then the
// data.
constexpr char kLineEnd[] = "\r\n";

// A number, signed or not, in the value texts' forms: digits with a decimal
// point or comma and thousands separators of either kind ("-1,5" under a
// decimal comma, "-1,234.5" in the Number style), or the user's own.
bool IsNumber(const std::string &text) {
  // Only one leading sign is skipped. A later sign is no digit and not among the fixed separators,
  // so "-5+A1" does not pass as a number.
  size_t i = text.empty() ? 0 : (text[0] == '-' || text[0] == '+') ? 1 : 0;
  const TNumberFormat &format = UserNumberFormat();
  // Blanks, no-break spaces (U+00A0, U+202F) and apostrophes (' and U+2019)
  // are the groupings of other regions.
  const std::array<std::string_view, 9> separators = {".",
                                                      ",",
                                                      " ",
                                                      "\xC2\xA0",
                                                      "\xE2\x80\xAF",
                                                      "'",
                                                      "\xE2\x80\x99",
                                                      format.DecimalSeparator,
                                                      format.ThousandSeparator};
  bool digits = false;
  while (i < text.size()) {
    if (std::isdigit(static_cast<unsigned char>(text[i]))) {
      digits = true;
      ++i;
      continue;
    }
    size_t taken = 0;
    // An empty separator from the user's format would match everywhere and set taken back to 0, so
    // it is left out.
    for (std::string_view separator : separators)
      if (!separator.empty() && text.compare(i, separator.size(), separator) == 0) taken = separator.size();
    if (taken == 0) return false;
    i += taken;
  }
  // Separators alone, as in "-.", are not a number.
  return digits;
}

// A sign needs the second test: "-5" stays as it is, while "-A1" counts as a formula.
bool LooksLikeFormula(const std::string &text) {
  if (text.empty()) return false;
  const char first = text[0];
  const bool trigger =
      first == '=' || first == '+' || first == '-' || first == '@' || first == '\t' || first == '\r';
  return trigger && !IsNumber(text);
}

std::string JoinCells(const std::vector<std::string> &cells) {
  std::string line;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i) line += ',';
    line += CsvCell(cells[i]);
  }
  return line + kLineEnd;
}

// Characters, not bytes, so that UTF-8 texts line up.
size_t Width(const std::string &text) {
  // UTF-8 continuation bytes have the top bits 10 and are not counted, so a two-byte letter has
  // width 1.
  return static_cast<size_t>(std::count_if(
      text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Pads to width + 1 and adds one more space. A longer text is written whole, never cut, and still
// gets the closing space.
void AppendCell(std::string &line, const std::string &text, size_t width) {
  line += text;
  const size_t w = Width(text);
  if (w < width + 1) line.append(width + 1 - w, ' ');
  line += ' ';
}

}  // namespace

std::string InfoLogFileName(const std::string &folder, int selfIndex) {
  char name[32];
  // Two digits are a minimum: index 0 gives "INFO_01.CSV", index 99 gives "INFO_100.CSV".
  std::snprintf(name, sizeof name, "INFO_%02d.CSV", selfIndex + 1);
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string CsvCell(const std::string &text) {
  std::string cell = "\"";
  if (LooksLikeFormula(text)) cell += '\'';
  for (char c : text) {
    if (c == '"') cell += '"';
    cell += c;
  }
  return cell + "\"";
}

// The header has three cells more than a data line, placed after the names so that names and
// values share their columns: two rows give six header cells and three data cells.
std::string CsvHeaderLine(const std::vector<TInfoRow> &rows, const std::string &address,
                          const std::string &port) {
  std::vector<std::string> cells{"Time"};
  for (const TInfoRow &row : rows) cells.push_back(row.name);
  cells.push_back(address);
  cells.emplace_back();  // the read community stays out of the file
  cells.push_back(port);
  return JoinCells(cells);
}

std::string CsvDataLine(const std::string &dateTime, const std::vector<TInfoRow> &rows) {
  std::vector<std::string> cells{dateTime};
  for (const TInfoRow &row : rows) cells.push_back(row.value);
  return JoinCells(cells);
}

bool TInfoLogFile::Open(const std::string &fileName) {
  if (!Close()) return false;
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(fileName).parent_path();
  // The error code is not looked at: if the folder could not be made, the fopen below fails and
  // reports it.
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  file_ = std::fopen(fileName.c_str(), "wb");
  fileName_ = fileName;
  runs_ = 0;
  return file_ != nullptr;
}

bool TInfoLogFile::FollowName() {
  struct stat named {
  }, open{};
  if (::fstat(fileno(file_), &open) != 0) return false;
  // Device and inode together identify a file. On POSIX systems a deleted file can still be
  // written through its open stream, so without this comparison the runs would go where no name
  // leads.
  if (::stat(fileName_.c_str(), &named) == 0 && named.st_dev == open.st_dev && named.st_ino == open.st_ino)
    return true;
  std::FILE *again = std::fopen(fileName_.c_str(), "wb");
  if (!again) return false;
  // The old stream is closed only once the new one is open, so a failed fopen leaves file_ usable
  // for the next try.
  std::fclose(file_);
  file_ = again;
  headerDue_ = true;
  return true;
}

bool TInfoLogFile::Close() {
  if (!file_) return true;
  const bool ok = std::fclose(file_) == 0;
  // Cleared even when fclose fails, because the stream may not be used or closed again after the
  // call.
  file_ = nullptr;
  return ok;
}

bool TInfoLogFile::Write(const std::string &text) {
  // The flush puts each line within reach of other readers and lets a write error show up in the
  // run that caused it.
  return file_ && std::fwrite(text.data(), 1, text.size(), file_) == text.size() && std::fflush(file_) == 0;
}

bool TInfoLogFile::WriteRun(const std::vector<TInfoRow> &rows, const std::string &dateTime,
                            const std::string &address, const std::string &port) {
  // FollowName comes before the header test because it may set headerDue_ for a file it has just
  // made.
  if (!file_ || !FollowName()) return false;
  if (headerDue_) {
    headerDue_ = false;
    if (!Write(CsvHeaderLine(rows, address, port))) return false;
  }
  if (!Write(CsvDataLine(dateTime, rows))) return false;
  ++runs_;
  return true;
}

std::string FormatInfoCopyTable(const std::vector<TInfoRow> &rows) {
  static constexpr std::array<const char *, 3> kCaptions = {"Name", "Syntax", "Value"};
  std::array<size_t, 3> widths{};
  for (const TInfoRow &row : rows) {
    widths[0] = std::max(widths[0], Width(row.name));
    widths[1] = std::max(widths[1], Width(row.syntax));
    widths[2] = std::max(widths[2], Width(row.value));
  }
  std::string text;
  for (size_t c = 0; c < kCaptions.size(); ++c) AppendCell(text, kCaptions[c], widths[c]);
  text += kLineEnd;
  // Dashes and space together are as wide as a padded cell: width 5 gives six dashes and a space,
  // seven characters as in AppendCell.
  for (size_t c = 0; c < kCaptions.size(); ++c) text.append(widths[c] + 1, '-').push_back(' ');
  text += kLineEnd;
  for (const TInfoRow &row : rows) {
    AppendCell(text, row.name, widths[0]);
    AppendCell(text, row.syntax, widths[1]);
    AppendCell(text, row.value, widths[2]);
    text += kLineEnd;
  }
  return text;
}
