// A decoder library that lacks decodePacketEx: what a broken or foreign
// installation looks like to the monitor.
extern "C" __attribute__((visibility("default"))) int sieveVersion() {
  return 1;
}
