// The support e-mail: the report saved to a private file, the message body,
// and the desktop's mail composer (xdg-email) handed subject, body,
// attachment and recipient. Vantage never sends the message itself.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

class TSupportReport;

inline constexpr char kSupportMailSubject[] = "Korinex Vantage Support Request";
inline constexpr char kSupportReportFileName[] = "VantageSupportInformation.txt";

// The default body, lines joined by CR LF with no break after the last.
std::string DefaultSupportMailBody();
// "smbody.txt" in the folder when it holds more than 100 characters (its
// lines each followed by CR LF), else the default body.
std::string SupportMailBody(const std::string &programFolder);
// The reason of a mail result, as the error box shows it.
std::string SupportMailReason(int result);
// "Error sending mail (n): " + reason.
std::string SupportMailError(int result);

// The per-user folder for report files: created 0700 below the temporary
// folder and refused when it exists with another owner or wider rights.
std::optional<std::string> PrivateReportFolder(const std::string &tempFolder);
// Creates the report file exclusively (0600): "VantageSupportInformation.txt",
// else "_1" ... "_10000", else a unique "Sup" name; nullopt on failure.
std::optional<std::string> CreateReportFile(const std::string &folder);

// What launching the composer asks of the system.
struct TMailLauncher {
  // The path of "xdg-email" on PATH; empty when there is none.
  std::function<std::string()> findComposer;
  // Runs the argument vector and returns its exit status (-1 when it could not run).
  std::function<int(const std::vector<std::string> &argv)> run;
  // Opens a "mailto:" link with the desktop; false when it could not.
  std::function<bool(const std::string &url)> openLink;
};
// xdg-email on PATH, started by posix_spawn without a shell; openLink must
// be given by the windowed program.
TMailLauncher SystemMailLauncher();

// Composes the message; returns the mail result (0 success; xdg-email's exit
// status 1 and 4 give 2, 2 gives 11, 5 gives 12, 3 gives -1).
int SendSupportMail(const TMailLauncher &launcher, const std::string &subject, const std::string &body,
                    const std::string &attachment, const std::string &recipientAddress);
// The composer's argument vector.
std::vector<std::string> ComposerArguments(const std::string &composer, const std::string &subject,
                                           const std::string &body, const std::string &attachment,
                                           const std::string &recipientAddress);
// "mailto:" + address with the subject and body escaped.
std::string MailtoLink(const std::string &subject, const std::string &body,
                       const std::string &recipientAddress);

// Files removed when the program ends (the composer reads the report after
// xdg-email has returned). The main window may take them over through
// SetExitFileSink; otherwise they are removed at exit.
void DeleteFileAtExit(const std::string &path);
void SetExitFileSink(std::function<void(const std::string &)> sink);
void DeletePendingExitFiles();
