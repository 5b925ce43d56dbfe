// The program's identity texts that the About box holds and the About
// dialogs, the support report and the main window copy.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Configured texts of the maker.
struct TMakerTexts {
  std::string programName = "Korinex Vantage 2016";
  std::string editionName = "Professional Edition";
  std::string copyright = "Copyright (C) 2016 Korinex Software. ";
  std::string supportAddress = "support@korinex.example";
  std::string webAddress = "https://www.korinex.example/";
  std::string webSiteName = "Korinex";
  std::string notice =
      "This program is protected by copyright law and international treaties.\n"
      "Unauthorized reproduction or distribution of this program, or any portion\n"
      "of it, may result in civil and criminal penalties.";
};
const TMakerTexts &MakerTexts();

// What the identity texts are built from; each probe may fail.
struct TIdentityProbes {
  // The build version of the program ("14.0.0.5"); nullopt when unreadable.
  std::function<std::optional<std::string>()> fileVersion;
  // os-release's PRETTY_NAME and the kernel release; nullopt when unknown.
  std::function<std::optional<std::string>()> prettyName;
  std::function<std::optional<std::string>()> kernelRelease;
  // Total physical memory in bytes; 0 when unknown.
  std::function<uint64_t()> physicalMemory;
};
// The probes of this machine and build.
TIdentityProbes SystemIdentityProbes();

struct TAboutTexts {
  std::string caption;             // "About " + full title
  std::string LabelAppName;        // program name
  std::string LabelAppOtherStuff;  // edition name
  std::string LabelAppVersion;     // "Version <v> UR (64-bit)"
  std::string LabelCopyright;
  std::string LabelVersion;     // operating-system line
  std::string LabelPhysMemory;  // "16,650,432 KB"
  std::string sVantageEditionName;
  std::string sVantageEditionNameMainFormCaption;
};
TAboutTexts BuildAboutTexts(const TIdentityProbes &probes, const TMakerTexts &maker = MakerTexts());

// "Version " + version + " UR (64-bit)", "<Not Available>" for no version.
std::string VersionLine(const std::optional<std::string> &version);
// "Running on <PRETTY_NAME> (Build <kernel release>)"; "Version  <by app>"
// when the system cannot be named.
std::string OperatingSystemLine(const std::optional<std::string> &prettyName,
                                const std::optional<std::string> &kernelRelease);
// Digits grouped by thousands with ",", as "#,###" formats them ("" for 0).
std::string GroupThousands(uint64_t value);
// Bytes as kilobytes with " KB".
std::string KilobytesText(uint64_t bytes);
// The PRETTY_NAME of an os-release text.
std::optional<std::string> PrettyNameOf(const std::string &osRelease);
