// A viewer for the tests of the default-viewer road: writes the arguments
// it was started with into the file its first argument names, one per line
// as "<length>:<text>", so that a test sees exactly how they were split.
#include <fstream>
#include <string>

int main(int argc, char **argv) {
  if (argc < 2) return 2;
  std::ofstream out(std::string(argv[1]) + ".tmp");
  for (int i = 2; i < argc; ++i) out << std::string(argv[i]).size() << ':' << argv[i] << '\n';
  out.close();
  // Renamed into place so that the test never reads half a file.
  return std::rename((std::string(argv[1]) + ".tmp").c_str(), argv[1]) == 0 ? 0 : 1;
}
