// forgetool's commands over the Forge libraries.
#include "ForgeTool.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>

#include "conduit/conduit.h"
#include "forgechecks/ConsistencyCheck.h"
#include "forgechecks/SmiConversion.h"
#include "forgefiles/LegacyDocument.h"
#include "forgefiles/ModuleImport.h"
#include "forgefiles/XmlDocument.h"
#include "forgemodel/ForgeOptions.h"
#include "forgewriter/ExportRoad.h"
#include "platform/process.h"
#include "vault/vault.h"

namespace forge {

namespace {

constexpr const char *kUsage =
    "usage: forgetool export|html|save|check|convert [-v1|-v2] [-o NAME=VALUE]... INPUT [OUTPUT]"
    " | forgetool open INPUT OUTPUT.frgx";

// Answers the roads' questions: the SMI version question from -v, or it
// fails the run; every other question Yes (or OK), printed to stderr.
class ToolQuestions : public ForgeQuestions {
 public:
  explicit ToolQuestions(int version) : version_(version) {}
  int Ask(const Question &question) override {
    if (question.buttons == QuestionButtons::kYesNoCancel &&
        question.text.rfind("Could not determine the SMI version", 0) == 0) {
      if (version_ < 0) {
        undecided_ = question.text;
        return kAnswerCancel;
      }
      return version_ == kSmiV2 ? kAnswerYes : kAnswerNo;
    }
    std::fprintf(stderr, "%s\n", question.text.c_str());
    return question.buttons == QuestionButtons::kOk || question.buttons == QuestionButtons::kOkCancel
               ? kAnswerOk
               : kAnswerYes;
  }
  const std::string &Undecided() const { return undecided_; }

 private:
  int version_;
  std::string undecided_;
};

// A "Settings" value for this run, by the key the profile keeps it under;
// false with the reason for a name that is none, for the SYNTAX, which has
// no text form, and for a number setting given anything but a whole number
// (read as 0, "Remove Hypens=yes" would switch the setting off).
bool SetOption(ForgeOptions &options, const std::string &setting, std::string *error) {
  size_t eq = setting.find('=');
  const OptionKey *key = eq == std::string::npos ? nullptr : FindOptionKey(setting.substr(0, eq));
  if (key != nullptr && key->number != nullptr) {
    const std::string value = setting.substr(eq + 1);
    errno = 0;
    char *end = nullptr;
    long number = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || std::isspace(static_cast<unsigned char>(value[0])) || *end != '\0' || errno != 0 ||
        number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
      *error = "the setting '" + setting.substr(0, eq) + "' takes a whole number, not '" + value + "'";
      return false;
    }
    options.*(key->number) = static_cast<int>(number);
    return true;
  }
  if (key != nullptr && key->text != nullptr) {
    options.*(key->text) = setting.substr(eq + 1);
    return true;
  }
  *error = "unknown setting '" + setting + "'";
  return false;
}

std::string Extension(const std::string &path) {
  return std::filesystem::path(path).extension().string();
}

// Fills the document from INPUT; false with the reason.
bool OpenInput(CForgeDoc &doc, const std::string &input, ToolQuestions &questions, std::string *error) {
  std::string ext = Extension(input);
  if (ext == ".frgx") {
    if (LoadDocumentXml(doc, input)) return true;
    *error = "cannot open the Forge document '" + input + "'";
    return false;
  }
  if (ext == ".frg") {
    std::string message;
    if (LoadLegacyDocument(doc, input, &message)) return true;
    *error = message.empty() ? "cannot open the Forge document '" + input + "'" : message;
    return false;
  }
  std::string loadName = ext == ".smidb" ? "SmiFile:" + std::filesystem::absolute(input).string() : input;
  if (!VltLoadModule(loadName.c_str()) && VltGetLastError() != VLT_ERR_ALREADY_LOADED) {
    *error = "cannot load the compiled module '" + input + "'";
    return false;
  }
  ModuleImporter importer(doc);
  if (importer.ImportModule(loadName)) return true;
  *error =
      !questions.Undecided().empty() ? questions.Undecided() : "cannot import the module '" + input + "'";
  return false;
}

// Starts the compiler an SMI export asks for. It is not waited for: the
// front end opens the file in its editor and stays as long as the user
// keeps it, which a script must not wait on. A compiler that cannot be
// started fails the command (the export asked for it), naming the file
// that was written all the same.
bool RunCompiler(const std::vector<std::string> &request, const std::string &written, std::string *error) {
  if (request.empty()) return true;
  std::vector<std::string> args(request.begin() + 1, request.end());
  if (!request[0].empty() && kx::StartDetachedProcess(request[0], args)) return true;
  *error = "Unable to run Korinex Anvil. The compiler '" + request[0] + "' could not be started; '" +
           written + "' was written.";
  return false;
}

// One message of the consistency check as `check` prints it.
void PrintCheckMessage(FILE *to, const ComponentTree &tree, const CLogData &m) {
  const CComponentNode *c = tree.GetTreeItemComponent(LiveItem(tree, m.item));
  std::fprintf(to, "%s\t%s\t%s\n", SeverityWord(m.severity), c != nullptr ? c->GetName().c_str() : "",
               m.text.c_str());
}

// The check's question, answered Continue as the editor's default, and the
// messages that raised it go to stderr, so that a script sees why.
void PrintCheckQuestions(const RecordingDriver &driver, const ComponentTree &tree) {
  for (const std::string &event : driver.Events())
    if (event.rfind("256 ", 0) == 0) {
      std::fprintf(stderr, "%s\n", event.substr(4).c_str());
      for (const CLogData &m : driver.Report()) PrintCheckMessage(stderr, tree, m);
    }
}

// The conversion into a new document saved as OUTPUT; the conversion's
// messages go to stderr. The conformance statements and the MODULE-IDENTITY
// that "Generate Conformance" asks for are those the wizard proposes.
int Convert(CForgeDoc &doc, const ForgeOptions &options, const std::string &output, std::string *error) {
  RecordingDriver driver;
  const ImportEquivalenceTable equivalences = BuiltInImportEquivalences();
  ProposedConformance proposed(options);
  CSmiConverter converter(doc, options, &driver, &equivalences, &proposed);
  converter.SetIndexImporter(ModuleImporter::NodeImporter());
  std::unique_ptr<CForgeDoc> made = converter.OnSmiConversion();
  PrintCheckQuestions(driver, *doc.GetTreeView());
  if (!made) {
    *error = converter.Failure().empty() ? "cannot convert the module" : converter.Failure();
    return 2;
  }
  for (const std::string &line : converter.DroppedTraps()) std::fprintf(stderr, "%s\n", line.c_str());
  if (!SaveDocumentXml(*made, output)) {
    *error = "cannot save '" + output + "'";
    return 2;
  }
  return 0;
}

}  // namespace

bool OutputIsTheInput(const std::string &input, const std::string &output, std::string *error) {
  std::error_code failed;
  if (!std::filesystem::equivalent(input, output, failed)) return false;
  *error = "'" + output + "' is the input file: name another output file";
  return true;
}

bool DocumentOutputIsLegacy(const std::string &output, std::string *error) {
  std::string ext = Extension(output);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  if (ext != ".frg") return false;
  *error = "'" + output + "': documents are written as .frgx (the .frg form is only read)";
  return true;
}

int RunForgeTool(const std::vector<std::string> &args, std::string *error) {
  static const std::vector<std::string> kCommands = {"export", "html", "save", "check", "convert"};
  if (args.empty() || std::find(kCommands.begin(), kCommands.end(), args[0]) == kCommands.end()) {
    *error = kUsage;
    return 2;
  }
  const std::string command = args[0];
  ForgeOptions options;
  if (std::string loom = kx::FindSiblingProgram("loom"); !loom.empty()) options.compilerPath = loom;
  int version = -1;
  std::vector<std::string> files;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "-v1" || args[i] == "-v2") {
      version = args[i] == "-v1" ? kSmiV1 : kSmiV2;
    } else if (args[i] == "-o") {
      if (i + 1 >= args.size()) {
        *error = kUsage;
        return 2;
      }
      if (!SetOption(options, args[++i], error)) return 2;
    } else if (args[i].size() > 1 && args[i][0] == '-') {
      // A switch this tool does not have is no file name (write "./-name" for one).
      *error = kUsage;
      return 2;
    } else {
      files.push_back(args[i]);
    }
  }
  // The Convert page refuses to keep "Type assignment" without a name; the
  // same settings given here would have a conversion replace Counter64 by an
  // empty SYNTAX.
  if (command == "convert" && options.counterToTypeAssignment == 1 && options.counterTypeAssignment.empty()) {
    *error =
        "Specify the Type Assignment: 'Counter to type assignment=1' needs a 'Counter Type assignment' name";
    return 2;
  }
  if (files.size() != (command == "check" ? 1u : 2u)) {
    *error = kUsage;
    return 2;
  }
  if (files.size() == 2 && OutputIsTheInput(files[0], files[1], error)) return 2;
  if ((command == "save" || command == "convert") && DocumentOutputIsLegacy(files[1], error)) return 2;
  smiUINT32 major = 0, minor = 0, level = 0, translate = 0, retransmit = 0;
  if (SnmpStartup(&major, &minor, &level, &translate, &retransmit) != SNMPAPI_SUCCESS) {
    *error = "the SNMP engine cannot start";
    return 2;
  }
  int code = 2;
  {
    ToolQuestions questions(version);
    // The document is not taken apart at the end: the program ends right
    // after the run, which gives its memory back at once. The pointer kept
    // here (volatile, so that the store stays) leaves it reachable, and the
    // leak checker does not count it.
    static CForgeDoc *volatile kept = nullptr;
    kept = new CForgeDoc(&questions);
    CForgeDoc &doc = *kept;
    doc.SetOptions(options);
    // A module with unresolved types or unlinked nodes is not checked,
    // converted or exported until it is repaired, as in the editor: its
    // export would not compile, or would leave the unlinked nodes out.
    const int locked = command == "check"     ? kCommandCheck
                       : command == "convert" ? kCommandSmiConversion
                       : command == "html"    ? kCommandExportHtml
                       : command == "export"  ? kCommandExport
                                              : 0;
    bool opened = OpenInput(doc, files[0], questions, error);
    if (opened && locked != 0 && !doc.IsCommandEnabled(locked)) {
      *error = "'" + files[0] + "' has unresolved types or unlinked nodes: repair them in the editor first";
      opened = false;
    }
    if (opened) {
      // The dialogs of the check answer "&Continue"; the messages are kept.
      RecordingDriver driver;
      CForgeChecker checker(doc, &driver);
      const ComponentTree &tree = *doc.GetTreeView();
      if (command == "check") {
        checker.CheckModule(nullptr, nullptr);
        for (const CLogData *m : checker.Log().Messages()) PrintCheckMessage(stdout, tree, *m);
        code = checker.Log().HasMessages() ? 1 : 0;
        // Messages that did not reach the output are no finding a script can
        // read: the run fails as any other failure does.
        if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
          *error = "the output could not be written";
          code = 2;
        }
      } else if (command == "convert") {
        code = Convert(doc, options, files[1], error);
      } else if (command == "save") {
        code = SaveDocumentXml(doc, files[1]) ? 0 : 2;
        if (code != 0) *error = "cannot save '" + files[1] + "'";
      } else {
        ExportOutcome outcome =
            ExportToFile(doc, options, files[1], command == "html", GenerationCheck(checker));
        // The check's question before generation: why the source may not compile.
        PrintCheckQuestions(driver, tree);
        if (outcome.result) {
          code = RunCompiler(outcome.compilerRequest, files[1], error) ? 0 : 2;
        } else {
          *error = outcome.message.empty() ? "cannot export '" + files[1] + "'" : outcome.message;
        }
      }
    }
  }
  // The loaded modules, like the document, go with the process: unloading
  // them writes nothing.
  SnmpCleanup();
  return code;
}

}  // namespace forge
