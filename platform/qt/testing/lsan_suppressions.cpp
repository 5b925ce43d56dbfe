// Leak checker suppressions for programs that load Qt's font database:
// fontconfig (Debian 12's 2.14) keeps blocks of its configuration parse
// unreachable. Only allocations made inside fontconfig itself are excused.
extern "C" __attribute__((visibility("default"))) const char *__lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
