// The custom report as the module lists' driver runs it: one object per
// run, made by the custom report command over the report items of its
// dialog, asked for one module at a time. Tests put stand-ins in its place.
#pragma once

#include <optional>
#include <string>

namespace atlas {

// A custom report's exporter works on the report items of its dialog.
class CustomReportExporter {
 public:
  virtual ~CustomReportExporter() = default;
  virtual std::optional<std::string> Export(const std::string &source, bool isFile,
                                            const std::string &fileName) = 0;
};

}  // namespace atlas
