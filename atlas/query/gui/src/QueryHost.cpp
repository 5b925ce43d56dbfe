// The program's side of the query windows, installed by the shell.
#include "atlasqueryui/QueryHost.h"

namespace atlas {

MibQueryHost &QueryHost() {
  static MibQueryHost host;
  return host;
}

}  // namespace atlas
