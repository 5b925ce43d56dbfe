// The wizards' commands in the program: File New's MIB Module Wizard and the
// SMI Consistency Wizard of the main menu and of the tree's pop-up menu.
#pragma once

namespace forge::shell {

class CMainFrame;
class ForgeView;

void RegisterWizardCommands(CMainFrame &frame);
void RegisterViewWizardCommands(ForgeView &view);

}  // namespace forge::shell
