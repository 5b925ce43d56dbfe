// The journal of a compiler run that saves databases: it makes the
// replacement of the databases and the registration that follows them one
// step that a killed run cannot leave half done.
//
// Before the first byte of a database is written, the run creates its journal
// in the registry root ("save-XXXXXX.journal"), naming each temporary file it
// is about to write and the database it will replace. Once every temporary is
// complete, it appends the registrations it will make and a "[Commit]" line,
// then renames the temporaries into place, registers, and removes the
// journal. The run holds a lock on the journal for as long as it lives, so a
// journal that nobody holds is one of a run that died. The next program that
// opens the registrations finishes it: without the commit line it removes the
// temporaries (the old databases and registrations stay as they were); with
// it, it renames the temporaries that are still there and makes the
// registrations again, so databases and registrations agree.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kx {

// One registration of the run (the arguments of PrismRegisterMibModule).
struct JournalRegistration {
  std::string name;
  std::string sourcePath, databasePath, rootOid;  // empty: not given
  bool replaceSource = false, replaceDatabase = false;

  bool operator==(const JournalRegistration &) const = default;
};

class CSaveJournal {
 public:
  CSaveJournal() = default;
  ~CSaveJournal();
  CSaveJournal(const CSaveJournal &) = delete;
  CSaveJournal &operator=(const CSaveJournal &) = delete;

  // Creates the journal in FOLDER for the databases TARGETS (full paths);
  // false when it cannot be written, and the run then saves without one.
  [[nodiscard]] bool Begin(const std::string &folder, const std::vector<std::string> &targets);
  [[nodiscard]] bool Active() const { return fd_ >= 0; }
  // The temporary file for TARGETS[i]: beside the target, a hidden name made
  // of the journal's own, so that nothing else ever takes it.
  [[nodiscard]] const std::string &Temporary(size_t i) const { return temporaries_[i]; }
  // Every temporary is complete: appends the registrations and the commit line.
  [[nodiscard]] bool Commit(const std::vector<JournalRegistration> &registrations);
  // The run is done: removes the journal.
  void End();
  // The run ends without doing all it committed to (a registration failed):
  // the journal stays for the next program to finish.
  void Keep();

 private:
  int fd_ = -1;
  std::string path_;
  std::vector<std::string> temporaries_;
};

// Finishes the journals of FOLDER that no live run holds, as described above.
// REGISTER is called for each registration of a committed journal, in order,
// then WRITE once for the journal; a journal is removed once finished.
// Returns the number of journals finished.
int RecoverSaveJournals(const std::string &folder,
                        const std::function<void(const JournalRegistration &)> &registerModule,
                        const std::function<void()> &write);

// True when FOLDER holds the committed journal of a run that died and that
// replaces DATABASEPATH or registers MODULENAME (letter case aside): until a
// program that opens the registrations finishes it, that database and its
// registration may disagree, so a reader must not use them. Journals that a
// live run holds, and journals without a commit, do not count: the old
// database and registration still agree.
[[nodiscard]] bool UnfinishedSaveTouches(const std::string &folder, const std::string &databasePath,
                                         const std::string &moduleName);

}  // namespace kx
