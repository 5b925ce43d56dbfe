// Graph files: the window's polling settings and its series (drawing
// settings, polled object and instance, the agent's connection and security
// settings; no samples) in the current ".vtgx" form (version "2.0") and the
// older ".vtg" form (version "1.0"); the picture format chosen by a file
// name; and the rows of a series' graph log.
//
// Files carry communities and user keys, so they are created readable by
// their owner only. Numbers are written with "." whatever the user's locale
// and read with "." or the user's separator. Loading fills a contents
// object and leaves the caller's series alone, so a window replaces its
// series only once a file was read.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "graph/GraphLineDescriptor.h"

inline constexpr char kGraphFileExtension[] = "vtgx";
inline constexpr char kGraphFileFilter[] =
    "Vantage Graph File XML (*.vtgx)|*.vtgx|Vantage Graph File (*.vtg)|*.vtg|All Files (*.*)|*.*";
inline constexpr char kGraphPictureFilter[] =
    "PNG (*.png)|*.png|JPEG (*.jpg)|*.jpg|GIF (*.gif)|*.gif|Bitmap (*.bmp)|*.bmp|All Files (*.*)|*.*";
// The default namespace of version "1.0" files.
inline constexpr char kGraphFileNamespace1[] = "urn:korinex:vantage:graph-file";

struct TGraphFileGeneral {
  std::string pollingInterval = "5";
  bool pollingEnabled = true;
};

struct TGraphFileContents {
  TGraphFileGeneral general;
  // The general settings were read (they apply even when the file is
  // refused later for a missing "series").
  bool generalRead = false;
  std::vector<std::unique_ptr<TGraphLineDescriptor>> series;
};

// True for a name whose extension is ".vtg" in any letter case.
[[nodiscard]] bool IsGraphFileVersion1Name(const std::string &fileName);

bool SaveGraphFileXml3(const std::string &fileName, const TGraphFileGeneral &general,
                       const std::vector<const TGraphLineDescriptor *> &series);
bool SaveGraphFileXml2(const std::string &fileName, const TGraphFileGeneral &general,
                       const std::vector<const TGraphLineDescriptor *> &series);
// False for a file that is missing, not XML, of another root or version,
// or without "general" or "series".
bool LoadGraphFileXml3(const std::string &fileName, TGraphFileContents *contents);
bool LoadGraphFileXml2(const std::string &fileName, TGraphFileContents *contents);

// The picture format of a chosen name: "bmp", "png", "jpg" or "gif" by the
// first of ".bmp", ".png", ".jpg"/".jpeg", ".gif" found in the trimmed,
// lower-cased name; "bmp" when there is none.
[[nodiscard]] std::string GraphPictureFormat(const std::string &fileName);

// One row of a series' graph log: time, value rounded half to even, and the
// actual value (unsigned or signed as logged).
[[nodiscard]] std::vector<std::array<std::string, 3>> GraphLogRows(const TGraphLineDescriptor &series);
