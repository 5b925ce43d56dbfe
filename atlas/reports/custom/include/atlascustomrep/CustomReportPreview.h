// The template dialog's preview: a format text expanded over a built-in
// sample definition, every macro whatever the node type.
#pragma once

#include <string>

namespace atlas {

// The enterprise arc of the sample OID.
inline constexpr const char *kPreviewSampleOid = "1.3.6.1.4.1.32473";

std::string CustomReportPreview(std::string format);

}  // namespace atlas
