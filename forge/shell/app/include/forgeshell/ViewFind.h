// The component tree view's Find, Find Next and Edit Table commands.
#pragma once

namespace forge::shell {

class ForgeView;

// Registers the three commands on the view; the view's Find dialog object
// lives as long as the view.
void RegisterFindAndTableCommands(ForgeView &view);

}  // namespace forge::shell
