// The support e-mail through the desktop's composer.
#include "appdialogs/SupportMail.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/ascii_class.h"

// Builds the support e-mail and hands it to the desktop. A caller gets a private folder and an
// empty report file in it, fills the file, and passes it with subject and body to SendSupportMail,
// which runs the composer program or falls back to a mailto link. The outcome is a number that
// SupportMailError turns into text. Report files can be queued for deletion at exit, in a list
// that one mutex guards.
extern char **environ;

namespace {

const char *const kDefaultBody[] = {
    "[Please provide a concise description of the problem you are having (1)",
    "and the answers to questions (2)-(5) below before sending this e-mail.",
    "General support information collected by Vantage is attached to this",
    "e-mail.]",
    "",
    "",
    "1) Step-by-step procedure to reproduce the problem:",
    "",
    "   Step 1:",
    "   Step 2:",
    "   ...    ",
    "   Step N:",
    "",
    "   Result:",
    "",
    "   Expected Result:",
    "",
    "",
    "2) Do you have any other SNMP or network management software installed",
    "   on the same computer?  Do you run any other software that may",
    "   interfere with Korinex's software (e.g., antivirus, anti-spyware,",
    "   firewall, etc.)? If yes, which?",
    "",
    "3) Can you reproduce the problem on another computer? What operating",
    "   system is running on that computer?",
    "",
    "4) When reporting problems related to Anvil (i.e., when you are",
    "   unable to compile a MIB file), zip the MIB file and all MIBs that",
    "   are imported by that MIB and e-mail the zip file along with this",
    "   support request.",
    "",
    "5) Do you have a firewall running on your PC or wider on your network",
    "   that is blocking certain TCP and UDP ports, which could prevent",
    "   normal operation of Korinex's software products?",
};

// State shared by the three exit-file functions and read or changed under the mutex. While sink is
// set, new paths go to it instead of the list; registered keeps the atexit handler from being
// added twice.
struct TExitFiles {
  std::mutex mutex;
  std::vector<std::string> files;
  std::function<void(const std::string &)> sink;
  bool registered = false;
};

TExitFiles &ExitFiles() {
  static TExitFiles *files = new TExitFiles;  // alive through atexit
  return *files;
}

bool PathExists(const std::string &path) {
  struct stat st {};
  // lstat does not follow links, so a link whose target is gone still counts as an existing name.
  return lstat(path.c_str(), &st) == 0;
}

// Works byte by byte: a space becomes %20, a line break %0D%0A, and a two-byte UTF-8 letter two
// escapes. The unsigned loop variable keeps both hex indexes within 0 to 15.
std::string PercentEncoded(const std::string &text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    // ASCII letters and digits only: a single-byte locale takes the bytes of
    // a UTF-8 text for letters, which a URL does not carry raw.
    if (kx::AsciiIsAlnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '@') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace

std::string DefaultSupportMailBody() {
  std::string body;
  for (const char *line : kDefaultBody) {
    // Puts the break before every line but the first, so the body does not end in one.
    if (!body.empty() || line != kDefaultBody[0]) body += "\r\n";
    body += line;
  }
  return body;
}

// Takes the text from smbody.txt in the program folder, with line ends brought to CRLF whatever
// the file uses. An absent or very short file gives the built-in body.
std::string SupportMailBody(const std::string &programFolder) {
  std::ifstream in(programFolder + "/smbody.txt", std::ios::binary);
  if (in) {
    std::string text;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      text += line + "\r\n";
    }
    // The count includes the added line ends: a single line of 98 characters makes 100 and is
    // still refused, one of 99 is accepted.
    if (text.size() > 100) return text;
  }
  return DefaultSupportMailBody();
}

// SendSupportMail itself yields 0, -1, 2, 11 or 12. Numbers without a case, such as -1 and 7, get
// the unknown-error text.
std::string SupportMailReason(int result) {
  switch (result) {
    case 1:
      return "Process canceled; no message was sent.";
    case 2:
      return "One or more unspecified errors occurred; no message was sent.";
    case 3:
      return "There was no default logon in the mail application, and the user failed to log on successfully "
             "when the logon dialog box was displayed. No message was sent.";
    case 4:
    case 5:
      return "There was insufficient memory to proceed. No message was sent.";
    case 6:
      return "Access Denied. No message was sent.";
    case 8:
      return "Too may sessions are open. No message was sent.";
    case 9:
      return "There were too many file attachments; no message was sent.";
    case 10:
      return "There were too many recipients; no message was sent.";
    case 11:
      return "The specified attachment was not found; no message was sent.";
    case 12:
      return "The specified attachment could not be opened; no message was sent.";
    case 13:
      return "Unable to write attachment. No message was sent.";
    case 14:
      return "A recipient did not appear in the address list; no message was sent.";
    case 15:
      return "The email address seems incorrect. No message was sent.";
    case 16:
      return "There are no messages. No message was sent.";
    case 17:
      return "Message is invalid. No message was sent.";
    case 18:
      return "The text in the message was too large to sent; the message was not sent.";
    case 19:
      return "Session error. No message was sent.";
    case 20:
      return "Type not supported; no message was sent.";
    case 21:
      return "A recipient matched more than one of the recipients. No message was sent.";
    case 22:
      return "Message is in use. No message was sent.";
    case 23:
      return "Network error. No message was sent.";
    case 24:
      return "Invalid edit field. No message was sent.";
    case 25:
      return "Receipients are invalid. No message was sent.";
    case 26:
      return "Unsupported error. No message was sent.";
    default:
      return "Email failed with an unknown error code.";
  }
}

std::string SupportMailError(int result) {
  return "Error sending mail (" + std::to_string(result) + "): " + SupportMailReason(result);
}

// Returns a folder that belongs to the effective user alone, or nothing. For user 1000 and an
// empty argument it is /tmp/korinex-support-1000; the number keeps users of one temp folder apart.
std::optional<std::string> PrivateReportFolder(const std::string &tempFolder) {
  std::string base = tempFolder.empty() ? "/tmp" : tempFolder;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  const std::string folder = base + "/korinex-support-" + std::to_string(geteuid());
  // A folder left from an earlier run is no failure, but the checks below then decide whether it
  // may be used.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  struct stat st {};
  // lstat makes a link fail the directory test. Any right for group or others is refused too: 0755
  // & 077 leaves 055, while 0700 leaves 0.
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() ||
      (st.st_mode & 077) != 0)
    return std::nullopt;
  return folder;
}

// Creates an empty file and returns its name; the caller writes the contents. It tries the plain
// name, then the numbers 1 to 10000, then a random name.
std::optional<std::string> CreateReportFile(const std::string &folder) {
  auto create = [](const std::string &path) {
    // O_EXCL makes the check and the creation one step, so a file that appears after PathExists is
    // not reused. Mode 0600 keeps the report private to its owner.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    close(fd);
    return true;
  };
  const std::string first = folder + "/" + kSupportReportFileName;
  if (!PathExists(first) && create(first)) return first;
  for (int i = 1; i <= 10000; ++i) {
    const std::string path = folder + "/VantageSupportInformation_" + std::to_string(i) + ".txt";
    if (!PathExists(path) && create(path)) return path;
  }
  std::string pattern = folder + "/SupXXXXXX";
  // mkstemp writes the chosen letters over the X's, so pattern holds the real name afterwards.
  const int fd = mkstemp(pattern.data());
  if (fd < 0) return std::nullopt;
  close(fd);
  return pattern;
}

// Each value is an argument of its own and passes through no shell, so quotes and line breaks in
// the body need no escaping. The option is dropped with an empty attachment, and the address comes
// last.
std::vector<std::string> ComposerArguments(const std::string &composer, const std::string &subject,
                                           const std::string &body, const std::string &attachment,
                                           const std::string &recipientAddress) {
  std::vector<std::string> argv = {composer, "--utf8", "--subject", subject, "--body", body};
  if (!attachment.empty()) argv.insert(argv.end(), {"--attach", attachment});
  if (!recipientAddress.empty()) argv.push_back(recipientAddress);
  return argv;
}

std::string MailtoLink(const std::string &subject, const std::string &body,
                       const std::string &recipientAddress) {
  return "mailto:" + PercentEncoded(recipientAddress) + "?subject=" + PercentEncoded(subject) +
         "&body=" + PercentEncoded(body);
}

// Returns 0 on success, otherwise a code for SupportMailError. Without a composer the result
// depends on openLink alone, and the attachment file is deleted even if the link fails to open.
int SendSupportMail(const TMailLauncher &launcher, const std::string &subject, const std::string &body,
                    const std::string &attachment, const std::string &recipientAddress) {
  const std::string composer = launcher.findComposer ? launcher.findComposer() : std::string();
  if (composer.empty()) {
    // The link carries no attachment (the user attaches a report saved with
    // Save...): nothing will read the file made for the mail.
    (void)std::remove(attachment.c_str());
    if (launcher.openLink && launcher.openLink(MailtoLink(subject, body, recipientAddress))) return 0;
    return -1;
  }
  const int status =
      launcher.run ? launcher.run(ComposerArguments(composer, subject, body, attachment, recipientAddress))
                   : -1;
  // Translates the composer's exit status into this module's codes: 2 becomes 11 (attachment not
  // found), 5 becomes 12 (could not be opened), and 3 or a failed launch becomes -1.
  switch (status) {
    case 0:
      return 0;
    case 1:
    case 4:
      return 2;
    case 2:
      return 11;
    case 5:
      return 12;
    case 3:
      return -1;
    default:
      return status < 0 ? -1 : 2;
  }
}

// Fills in findComposer and run but leaves openLink unset. Unless the caller supplies it,
// SendSupportMail returns -1 when no composer is found.
TMailLauncher SystemMailLauncher() {
  TMailLauncher launcher;
  launcher.findComposer = []() -> std::string {
    const char *path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
      if (folder.empty() || folder[0] != '/') continue;  // never the current folder
      const std::string candidate = folder + "/xdg-email";
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
  };
  launcher.run = [](const std::vector<std::string> &argv) {
    std::vector<char *> args;
    // The pointers borrow the strings in argv, which outlive the call; the list must end in a null
    // pointer.
    for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // args[0] is used as a path, without a PATH search. posix_spawn returns its error number, so
    // anything but 0 is a failure.
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
    int status = 0;
    // Blocks until the composer ends, and waits again when a signal interrupts the call. A
    // composer killed by a signal has no exit status and gives -1.
    while (waitpid(pid, &status, 0) < 0)
      if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  return launcher;
}

void DeleteFileAtExit(const std::string &path) {
  TExitFiles &files = ExitFiles();
  std::lock_guard lock(files.mutex);
  if (files.sink) {
    // Runs with the mutex held, so a sink must not call back into these functions: the lock is not
    // recursive.
    files.sink(path);
    return;
  }
  files.files.push_back(path);
  if (!files.registered) {
    files.registered = true;
    std::atexit(DeletePendingExitFiles);
  }
}

void SetExitFileSink(std::function<void(const std::string &)> sink) {
  TExitFiles &files = ExitFiles();
  std::lock_guard lock(files.mutex);
  // Affects later paths only. Those already listed stay with this process, and an empty function
  // switches back to the list.
  files.sink = std::move(sink);
}

void DeletePendingExitFiles() {
  TExitFiles &files = ExitFiles();
  std::lock_guard lock(files.mutex);
  for (const std::string &path : files.files) unlink(path.c_str());
  // Cleared so that the atexit call after an earlier explicit one does not unlink the same names
  // again.
  files.files.clear();
}
