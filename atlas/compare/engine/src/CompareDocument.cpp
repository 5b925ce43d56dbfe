// The compare document's state without windows.
#include "atlascompare/CompareDocument.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "mibhelpers/VaultHlp.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/lasterror.h"

namespace atlas {

CompareDocumentCore::~CompareDocumentCore() { Close(); }

std::string CompareDocumentCore::LoadErrorMessage(const std::string &name, int code) {
  char text[101] = {0};
  VltGetErrorDescription(static_cast<DWORD>(code), text, sizeof text);
  text[100] = '\0';
  return "Error loading MIB module \"" + name + "\".\nCode: " + text + ".";
}

bool CompareDocumentCore::LoadSide(std::string &held, const std::string &name, bool isFile, std::string &error) {
  if (!held.empty()) CVaultHlp::Instance().UnloadModule(held);
  held.clear();
  CVaultModule *module = CVaultHlp::Instance().LoadModule(name, isFile);
  if (!module) {
    error = LoadErrorMessage(name, CVaultHlp::Instance().GetLastError());
    return false;
  }
  held = module->loadName;
  return true;
}

bool CompareDocumentCore::LoadLeftModule(const std::string &name, bool isFile, std::string &error) {
  return LoadSide(left_, name, isFile, error);
}

bool CompareDocumentCore::LoadRightModule(const std::string &name, bool isFile, std::string &error) {
  return LoadSide(right_, name, isFile, error);
}

bool CompareDocumentCore::SetModules(const std::string &left, bool leftIsFile, const std::string &right,
                                     bool rightIsFile, std::string &error) {
  if (!LoadLeftModule(left, leftIsFile, error) || !LoadRightModule(right, rightIsFile, error)) return false;
  return RunCompare(nullptr);
}

bool CompareDocumentCore::RunCompare(const IgnoreList *ignore) {
  compare_.SetNames(left_, right_);
  return compare_.Run(ignore, result_);
}

void CompareDocumentCore::Close() {
  result_.lines.clear();
  for (std::string *held : {&left_, &right_}) {
    if (!held->empty()) CVaultHlp::Instance().UnloadModule(*held);
    held->clear();
  }
}

bool CompareDocumentCore::Save(const std::string &path, std::string &error) const {
  // Written beside the old session and renamed over it: a full disk keeps
  // the old one whole.
  if (!kx::WriteFileAtomic(path, SessionBytes(), kx::ReplacedFileMode(path))) {
    error = "Could not write \"" + path + "\".";
    return false;
  }
  return true;
}

bool CompareDocumentCore::Open(const std::string &path, std::string &error) {
  // A session is two names and two flags: anything far longer is not one.
  // Only a regular file is read: a named pipe would hold the open until
  // someone writes to it.
  constexpr size_t kLimit = 1 << 20;
  std::string bytes;
  const bool read = kx::ReadRegularFile(path, kLimit, bytes);
  if (!read && GetLastError() != ERROR_FILE_TOO_LARGE) {
    error = "Could not read \"" + path + "\".";
    return false;
  }
  CompareSession session;
  if (!read || ReadCompareSession(bytes, session) != SessionReadResult::Ok) {
    error = kSessionFileError;
    return false;
  }
  return SetModules(session.left, session.leftIsFile == 1, session.right, session.rightIsFile == 1, error);
}

}  // namespace atlas
