// The info window's CSV log and its copy to the clipboard as a fixed-width
// table: the texts and the log file, without a window.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// One shown binding as SnmpValueToText renders it.
struct TInfoRow {
  std::string name, syntax, value;
};

// The log file of window number selfIndex + 1 in the folder: "INFO_01.CSV" ...
[[nodiscard]] std::string InfoLogFileName(const std::string &folder, int selfIndex);

// One CSV cell: quoted, inner quotes doubled; a text a spreadsheet would
// take for a formula gets a leading apostrophe (numbers stay as they are).
[[nodiscard]] std::string CsvCell(const std::string &text);
// "Time", the names, the agent address, the read community (never written:
// the cell stays empty) and the port; ended by a line break.
[[nodiscard]] std::string CsvHeaderLine(const std::vector<TInfoRow> &rows, const std::string &address,
                                        const std::string &port);
// The date and time, then the values; ended by a line break.
[[nodiscard]] std::string CsvDataLine(const std::string &dateTime, const std::vector<TInfoRow> &rows);

// The log file: created anew on Open, flushed after each write.
class TInfoLogFile {
 public:
  TInfoLogFile() = default;
  ~TInfoLogFile() { (void)Close(); }
  TInfoLogFile(const TInfoLogFile &) = delete;
  TInfoLogFile &operator=(const TInfoLogFile &) = delete;

  // Creates (empties) the file, making its folder when missing.
  [[nodiscard]] bool Open(const std::string &fileName);
  // True when closed (also when it was not open).
  [[nodiscard]] bool Close();
  [[nodiscard]] bool IsOpen() const { return file_ != nullptr; }
  // Writes one run: the header first when due, then the data line. A file
  // deleted or replaced meanwhile is made again under its name.
  [[nodiscard]] bool WriteRun(const std::vector<TInfoRow> &rows, const std::string &dateTime,
                              const std::string &address, const std::string &port);
  // With true the next run writes the header line (logging was switched on);
  // a file switched to while logging gets data lines only.
  void SetHeaderDue(bool due) { headerDue_ = due; }
  [[nodiscard]] int RunCount() const { return runs_; }

 private:
  [[nodiscard]] bool Write(const std::string &text);
  // Opens the file again when its name no longer names the open file (it
  // was deleted or replaced while logging): the runs go on into a file
  // that can be read, headed again.
  [[nodiscard]] bool FollowName();
  std::FILE *file_ = nullptr;
  std::string fileName_;
  bool headerDue_ = true;
  int runs_ = 0;
};

// The rows as the copy command puts them on the clipboard: "Name", "Syntax"
// and "Value" captions, a rule line, one line per row; no rows give the
// caption and rule lines alone.
[[nodiscard]] std::string FormatInfoCopyTable(const std::vector<TInfoRow> &rows);
