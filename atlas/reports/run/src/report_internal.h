// What the report generator's sources share: the product texts and the
// pieces every generated page starts and ends with.
#pragma once

#include <string>

#include "vault/vault.h"

namespace atlas {

inline constexpr const char *kReportProduct = "Korinex Atlas 2016 (64-bit)";
inline constexpr const char *kReportMakerSite = "https://korinex.example/";
inline constexpr const char *kReportProductPage = "https://korinex.example/atlas/";
inline const std::string kSmiFilePrefixText = "SmiFile:";

// The module information record of a loaded module (of 1300 bytes).
bool ReadModuleRecord(const std::string &moduleRef, VltModuleInfo &info);
// A zero-terminated text field of the record.
std::string RecordText(const char *field, size_t size);

// The document type, the head and its meta lines, up to the style sheet.
std::string ReportPrologue();
// The paragraph naming the program, its version and the time of generation.
std::string ReportGeneratedBy();
// The module report page's style sheet, "<style ...>" to "</style>\r\n".
std::string ReportModuleStyle();

}  // namespace atlas
