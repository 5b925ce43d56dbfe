// The compiler run's argument vector and the decoding of its records.
#include "forgeimport/CompilerCommand.h"

#include <cctype>
#include <cstdio>

#include "platform/ascii_class.h"
#include "platform/command_words.h"

namespace forge::dialogs {

namespace {

bool ReadU32(const uint8_t *&p, const uint8_t *end, uint32_t *value) {
  if (end - p < 4) return false;
  *value = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
  p += 4;
  return true;
}

bool ReadText(const uint8_t *&p, const uint8_t *end, std::string *text) {
  uint32_t length = 0;
  if (!ReadU32(p, end, &length) || static_cast<uint64_t>(end - p) < length) return false;
  text->assign(reinterpret_cast<const char *>(p), length);
  p += length;
  return true;
}

}  // namespace

// ASCII letters and digits only, whatever the locale: a single-byte locale
// would take bytes beyond ASCII for letters and pass such a name to the
// compiler.
bool IsModuleName(const std::string &name) {
  if (name.empty() || !kx::AsciiIsAlpha(static_cast<unsigned char>(name.front())) || name.back() == '-')
    return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c == '-') {
      if (name[i - 1] == '-') return false;
    } else if (!kx::AsciiIsAlnum(c)) {
      return false;
    }
  }
  return true;
}

std::vector<std::string> SplitParameters(const std::string &text) {
  return kx::SplitCommandWords(text, kx::QuoteEscape::kNone);
}

std::vector<std::string> BuildCompilerArguments(const CompilerSettings &settings,
                                                const std::vector<CAliasData> &aliases, int mode,
                                                uint32_t threadId, const std::string &source,
                                                const std::string &database) {
  std::vector<std::string> args = {settings.compilerPath, "-e" + settings.maximumErrors};
  if (settings.readFromRegistry == 1) args.push_back("-rr");
  if (settings.specifySource == 1)
    for (const CAliasData &alias : aliases) args.push_back("-A" + alias.key + ":" + alias.value);
  if (settings.skipCompiled == 1) args.push_back("-n");
  if (settings.strictComments == 1) args.push_back("-oc");
  if (settings.reuseCommand == 1)
    for (std::string &word : SplitParameters(settings.additionalParameters)) args.push_back(std::move(word));
  if (mode == 0) {
    char option[32];
    std::snprintf(option, sizeof option, "-ob0x%.8x", threadId);
    args.push_back(option);
  }
  args.push_back(source);
  args.push_back("-sc" + database);
  args.push_back("-ok");
  return args;
}

bool DecodeCompilerRecord(const void *data, size_t size, CompilerRecord *record) {
  if (data == nullptr || size == 0) return false;
  const auto *p = static_cast<const uint8_t *>(data);
  const uint8_t *end = p + size;
  return ReadText(p, end, &record->className) && ReadU32(p, end, &record->kind) &&
         ReadText(p, end, &record->name) && ReadU32(p, end, &record->threadId) && ReadU32(p, end, &record->magic);
}

}  // namespace forge::dialogs
