// The main window's side of the discovery window's pop-up actions.
#pragma once

class TZormVT32;
struct TDiscoverWindowServices;

// Binds the discovery window's actions for discovered agents to the main
// window: the windows it opens through the hand-over, the agent-address
// history, contacting an agent and tracing the route to it.
void InstallDiscoveryActions(TZormVT32 &main, TDiscoverWindowServices &services);
