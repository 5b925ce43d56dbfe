// Leak checker suppressions for the fuzzers, for leaks inside system
// libraries alone:
// - fontconfig (Debian 12's 2.14) keeps blocks of its configuration parse
//   unreachable in programs that load Qt's font database;
// - Xerces-C 3.2's DTD scanner drops the content model it was building when
//   an element declaration of a document's internal subset is malformed
//   (some hundred bytes a document; the parse fails as it should). The
//   leak checker's quick stacks stop inside the library, which keeps no
//   frame pointers, so the library's own allocations are excused as a
//   whole here; the tests, which load no such documents, keep the check.
extern "C" __attribute__((visibility("default"))) const char *__lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libxerces-c-3.2.so\n";
}
