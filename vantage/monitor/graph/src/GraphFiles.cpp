// Graph files in both versions, the picture format and the graph log rows.
#include "graph/GraphFiles.h"

#include <algorithm>
#include <cctype>
#include <functional>

#include "graph/GraphNumbers.h"
#include "graph/GraphRange.h"
#include "platform/ascii_case.h"
#include "query/AgentProfile.h"
#include "query/AgentXml.h"
#include "query/XmlNarrow.h"
#include "security/UsmUser.h"
#include "snmpvalues/TimeStamps.h"
#include "snmpvalues/XmlAccess.h"

namespace {

using xmln::W;

// Saves and loads sets of graph series as XML in two formats, derives a picture format from a file
// name and turns a series' log into text rows. The savers build the document in memory and write
// it out once the general settings and the series have been added. The loaders share
// LoadGraphFile, which walks the series list and hands each serie element to a reader for its
// version. The serie's own values are stored alike in both formats; the agent is stored through
// TAgentXmlSettings in one and through AddProtocol1 and ReadProtocol1 in the other.
constexpr TVantageXmlKind kGraphFile1{u"graph_file", u"1.0"};

// The cast to unsigned char keeps bytes above 127, such as those of UTF-8 text, from being passed
// on as negative numbers.
std::string Lower(std::string text) {
  for (char &c : text) c = static_cast<char>(kx::AsciiToLower(static_cast<unsigned char>(c)));
  return text;
}

// ---- writing ------------------------------------------------------------------

bool AddGeneral(HQUILLDOC doc, HQUILLNODE general, const TGraphFileGeneral &values, bool intervalAsNumber,
                size_t count) {
  // Version 1.0 stores the number GraphPollingInterval makes of the interval text; the newer
  // format keeps the text as it was given.
  const std::string interval = intervalAsNumber ? std::to_string(GraphPollingInterval(values.pollingInterval))
                                                : values.pollingInterval;
  // The first element that cannot be added ends the chain, and the savers then give up without
  // writing a file. The two colours are constants, and neither they nor number_of_series are read
  // back: LoadGraphFile goes by the serie elements it finds, so the count does not limit loading.
  return xmln::Add(doc, general, "background_color", "0") && xmln::Add(doc, general, "grid_color", "0") &&
         xmln::Add(doc, general, "polling_interval", interval) &&
         xmln::AddBool(doc, general, "polling_enabled", values.pollingEnabled) &&
         xmln::AddInt(doc, general, "number_of_series", static_cast<int64_t>(count));
}

// The series' own elements, common to both versions.
HQUILLNODE AddSerie(HQUILLDOC doc, HQUILLNODE series, const TGraphLineDescriptor &s) {
  // The comment is a sibling placed before the serie, not a child of it. LoadGraphFile passes over
  // whatever is not an element named serie.
  if (!xmln::Comment(doc, series, " Serie: " + s.sGraphLineTitle + " ")) return nullptr;
  HQUILLNODE serie = xmln::Add(doc, series, "serie");
  if (!serie) return nullptr;
  // The colour is unsigned in the series but written as a signed number: 0xFF000000 becomes
  // -16777216, and ReadSerieValues casts it back to the same bits. A new element here needs its
  // counterpart there, or its value is lost on loading.
  const bool ok =
      xmln::Add(doc, serie, "name", s.sGraphLineTitle) && xmln::Add(doc, serie, "oid", s.sObject) &&
      xmln::Add(doc, serie, "oid_instance", s.sIndex) &&
      xmln::AddInt(doc, serie, "color", static_cast<int32_t>(s.nColor)) &&
      xmln::AddInt(doc, serie, "color_index", s.nColorIndex) && xmln::AddInt(doc, serie, "style", s.nStyle) &&
      xmln::AddInt(doc, serie, "shape", s.nShape) && xmln::AddInt(doc, serie, "width", s.nWidth) &&
      xmln::AddInt(doc, serie, "delta", static_cast<int32_t>(s.nNormalize)) &&
      XmlAddNodeFloat(doc, serie, u"scale", s.doubleGraphPropertyScale) &&
      xmln::AddInt(doc, serie, "scale_index", s.nGraphPropertyScaleIndex);
  return ok ? serie : nullptr;
}

// The agent of a series with its transport and security model, so that a
// loaded series talks to its agent as the saved one did.
TAgentXmlSettings AgentSettings(const TAgentProfile &ap) {
  // The manager fields are blanked explicitly, so that no default of TAgentXmlSettings for them
  // gets into the graph file.
  TAgentXmlSettings v;
  v.sManagerAddress.clear();
  v.dwManagerPort = 0;
  v.sAgentAddress = ap.sFAgentAddress;
  v.dwAgentPort = ap.dwFAgentSnmpPort;
  v.sCommunity = ap.sFCommunity;
  v.sSetCommunity = ap.sFSetCommunity;
  v.dwTimeout = ap.dwFTimeout;
  v.dwRetransmits = ap.dwFRetransmits;
  v.dwTransport = ap.dwFSnmpProtocolTransport;
  v.dwVersion = ap.dwFSnmpProtocolVersion;
  v.bUseGetBulk = ap.bFUseGetBulk;
  v.dwNonRepeaters = ap.dwFNonRepeaters;
  v.dwMaxRepetitions = ap.dwFMaxRepetitions;
  v.dwSecurityLevel = ap.dwFSecurityLevel;
  v.dwSecurityModel = ap.dwFSecurityModel;
  // Assigning through the base class copies the whole TTlsLocalCredentials part at once, so a
  // field added to that base is carried along. The agent fingerprint and its algorithm are copied
  // separately from that part. ApplyAgentSettings does the same in the other direction.
  static_cast<TTlsLocalCredentials &>(v) = static_cast<const TTlsLocalCredentials &>(ap);
  v.sTlsAgentFingerprint = ap.sFTlsAgentFingerprint;
  v.sTlsAgentFingerprintAlgorithm = ap.sFTlsAgentFingerprintAlgorithm;
  return v;
}

// The reverse of AgentSettings, without the manager fields. Address, transport and polling values
// are taken over for each version, but credentials only as the version needs them: a v3 agent
// leaves the profile's communities as they were, and a v1 or v2c agent leaves its security level,
// user and TLS values alone.
void ApplyAgentSettings(const TAgentXmlSettings &v, const TUsmUser *user, TAgentProfile &ap) {
  ap.sFAgentAddress = v.sAgentAddress;
  ap.dwFAgentSnmpPort = v.dwAgentPort;
  ap.dwFTimeout = v.dwTimeout;
  ap.dwFRetransmits = v.dwRetransmits;
  ap.dwFNonRepeaters = v.dwNonRepeaters;
  ap.dwFMaxRepetitions = v.dwMaxRepetitions;
  ap.bFUseGetBulk = v.bUseGetBulk;
  ap.dwFSnmpProtocolTransport = v.dwTransport;
  ap.dwFSnmpProtocolVersion = v.dwVersion;
  switch (v.dwVersion) {
    case SPV_SNMPv3:
      ap.dwFSecurityLevel = v.dwSecurityLevel;
      ap.dwFSecurityModel = v.dwSecurityModel;
      // A null user means the file gave none, and the profile keeps the user it has.
      if (user) ap.FUsmUser->Copy(*user);
      static_cast<TTlsLocalCredentials &>(ap) = static_cast<const TTlsLocalCredentials &>(v);
      ap.sFTlsAgentFingerprint = v.sTlsAgentFingerprint;
      ap.sFTlsAgentFingerprintAlgorithm = v.sTlsAgentFingerprintAlgorithm;
      break;
    case SPV_SNMPv1:
    case SPV_SNMPv2c:
      ap.sFCommunity = v.sCommunity;
      ap.sFSetCommunity = v.sSetCommunity;
      break;
    default:
      // An unknown version number was already copied above; it is replaced here, so that the
      // profile ends up with a version that matches the community credentials it gets.
      ap.dwFSnmpProtocolVersion = SPV_SNMPv1;
      ap.sFCommunity = v.sCommunity;
      ap.sFSetCommunity = v.sSetCommunity;
      break;
  }
}

// These words are the file's vocabulary for the level, and SecurityLevelOf must recognise the same
// ones. That comparison is exact in case, and text it does not know, including an empty one, gives
// slNone.
const char *SecurityLevelText(TSecurityLevel level) {
  switch (level) {
    case slAuth:
      return "auth";
    case slAuthPriv:
      return "auth-priv";
    default:
      return "none";
  }
}

TSecurityLevel SecurityLevelOf(const std::string &text) {
  if (text == "auth") return slAuth;
  if (text == "auth-priv") return slAuthPriv;
  return slNone;
}

// The version "1.0" agent element.
bool AddProtocol1(HQUILLDOC doc, HQUILLNODE serie, const TAgentProfile &ap) {
  HQUILLNODE protocol = xmln::Add(doc, serie, "protocol");
  if (!protocol) return false;
  const TSnmpProtocolVersion version = ap.dwFSnmpProtocolVersion;
  bool ok = xmln::Add(doc, protocol, "agent_address", ap.sFAgentAddress) &&
            xmln::AddInt(doc, protocol, "agent_port", ap.dwFAgentSnmpPort) &&
            xmln::Add(doc, protocol, "type", "SNMP") &&
            xmln::Add(doc, protocol, "version", TAgentProfile::SnmpProtocolVersionText(version)) &&
            xmln::AddInt(doc, protocol, "retransmits", ap.dwFRetransmits) &&
            xmln::AddInt(doc, protocol, "timeout", ap.dwFTimeout);
  // SNMPv1 has no GetBulk operation, so its agents get no such element. The two bulk parameters
  // are written only when the option is on.
  if (ok && (version == SPV_SNMPv2c || version == SPV_SNMPv3)) {
    ok = xmln::AddInt(doc, protocol, "get_bulk", ap.bFUseGetBulk ? 1 : 0);
    if (ok && ap.bFUseGetBulk)
      ok = xmln::AddInt(doc, protocol, "non_repeaters", ap.dwFNonRepeaters) &&
           xmln::AddInt(doc, protocol, "max_repetitions", ap.dwFMaxRepetitions);
  }
  // Once an earlier element has failed no access node is made, so the single null test covers both
  // failures.
  HQUILLNODE access = ok ? xmln::Add(doc, protocol, "access") : nullptr;
  if (!access) return false;
  if (version == SPV_SNMPv3)
    return xmln::Add(doc, access, "security_level", SecurityLevelText(ap.dwFSecurityLevel)) &&
           ap.FUsmUser->WriteUserToXmlProfile(doc, access, ap.sFAgentProfileName);
  return xmln::Add(doc, access, "community", ap.sFCommunity) &&
         xmln::Add(doc, access, "set_community", ap.sFSetCommunity);
}

// ---- reading --------------------------------------------------------------------

int32_t ReadInt(HQUILLDOC doc, HQUILLNODE serie, const char *name, int32_t present, int32_t def) {
  // Here present is the value the series holds now, not a flag. A missing element keeps that
  // value, while def is the fallback for an element that is there but has no usable number. For a
  // width of "abc" the newer format gives 1; with no width element the series keeps its own.
  HQUILLNODE node = xmln::Find(doc, serie, name);
  return node ? XmlReadInteger(doc, node, def) : present;
}

// The text "Unknown" is a fallback for an element that exists; a missing one leaves the series'
// text as it was.
std::string ReadText(HQUILLDOC doc, HQUILLNODE serie, const char *name, const std::string &present) {
  HQUILLNODE node = xmln::Find(doc, serie, name);
  return node ? XmlGetNodeText(doc, node, std::string("Unknown")) : present;
}

double ReadScale(HQUILLDOC doc, HQUILLNODE node, double present, double def) {
  // The caller looks the element up, so a null node means the file has no scale.
  if (!node) return present;
  try {
    return XmlReadFloat(doc, node, def);
  } catch (const EXmlConvertError &) {
    return def;
  }
}

// The elements both versions share; 2.0's defaults for present but
// unreadable values, 1.0 leaves such values as they were.
void ReadSerieValues(HQUILLDOC doc, HQUILLNODE serie, bool version2, TGraphLineDescriptor &s) {
  auto integer = [&](const char *name, int32_t current, int32_t def) {
    // For version 1.0 the current value serves as both fallbacks, so the def given in the calls
    // below matters only to the newer format.
    return ReadInt(doc, serie, name, current, version2 ? def : current);
  };
  s.sGraphLineTitle = ReadText(doc, serie, "name", s.sGraphLineTitle);
  s.sObject = ReadText(doc, serie, "oid", s.sObject);
  s.sIndex = ReadText(doc, serie, "oid_instance", s.sIndex);
  s.nColor = static_cast<uint32_t>(integer("color", static_cast<int32_t>(s.nColor), 255));
  s.nColorIndex = integer("color_index", s.nColorIndex, 255);
  s.nStyle = integer("style", s.nStyle, 0);
  s.nShape = integer("shape", s.nShape, 0);
  s.nWidth = integer("width", s.nWidth, 1);
  const int32_t delta = integer("delta", static_cast<int32_t>(s.nNormalize), 0);
  // The number comes from the file, so its range is tested before the cast to the enumeration.
  // Anything outside becomes GPS_NORM_NONE, which CalculateValues draws as the raw value.
  s.nNormalize = delta >= GPS_NORM_NONE && delta <= GPS_NORM_DELTA_DIV_INTERVAL
                     ? static_cast<TNormalizes>(delta)
                     : GPS_NORM_NONE;
  s.doubleGraphPropertyScale = ReadScale(doc, xmln::Find(doc, serie, "scale"), s.doubleGraphPropertyScale,
                                         version2 ? 1.0 : s.doubleGraphPropertyScale);
  s.nGraphPropertyScaleIndex = integer("scale_index", s.nGraphPropertyScaleIndex, 1);
}

void ReadGeneral(HQUILLDOC doc, HQUILLNODE general, TGraphFileContents *contents) {
  if (HQUILLNODE interval = xmln::Find(doc, general, "polling_interval")) {
    const std::string text = XmlGetNodeText(doc, interval, std::string("5"));
    // An empty element does not overwrite the interval already in contents.
    if (!text.empty()) contents->general.pollingInterval = text;
  }
  if (HQUILLNODE enabled = xmln::Find(doc, general, "polling_enabled"))
    contents->general.pollingEnabled = XmlReadBool(doc, enabled, true);
  // Set even if neither element was found. It also stays set when LoadGraphFile then finds no
  // series list and returns false.
  contents->generalRead = true;
}

void ReadProtocol1(HQUILLDOC doc, HQUILLNODE protocol, TAgentProfile &ap) {
  ap.sFAgentAddress = xmln::Child(doc, protocol, "agent_address", ap.sFAgentAddress);
  ap.dwFAgentSnmpPort = static_cast<uint32_t>(
      xmln::ChildInt(doc, protocol, "agent_port", static_cast<int64_t>(ap.dwFAgentSnmpPort)));
  const std::string version = xmln::Child(doc, protocol, "version");
  // A missing version or one not spelled exactly like the first two is taken as SNMPv1.
  ap.dwFSnmpProtocolVersion = version == "SNMPv2c"  ? SPV_SNMPv2c
                              : version == "SNMPv3" ? SPV_SNMPv3
                                                    : SPV_SNMPv1;
  HQUILLNODE access = xmln::Find(doc, protocol, "access");
  if (Lower(version) == "snmpv3") {
    ap.dwFSecurityLevel = SecurityLevelOf(xmln::Child(doc, access, "security_level"));
    // AddProtocol1 stores no security model, so a v3 agent in this format is given the user-based
    // one.
    ap.dwFSecurityModel = smUsm;
    TUsmUser user;
    // The user is read into a local object first, so a failed read leaves the profile's own user
    // untouched.
    if (access && user.ReadUserFromXmlProfile(doc, access, ap.sFAgentProfileName)) ap.FUsmUser->Copy(user);
  } else if (access) {
    ap.sFCommunity = xmln::Child(doc, access, "community", ap.sFCommunity);
  }
}

}  // namespace

bool IsGraphFileVersion1Name(const std::string &fileName) {
  const std::string name = Lower(fileName);
  // The length test comes first because size() - 4 is unsigned and would wrap for a shorter name.
  // "Cpu.VTG" has 7 characters and is compared from position 3, so it matches; "cpu.vtg.bak" does
  // not.
  return name.size() >= 4 && name.compare(name.size() - 4, 4, ".vtg") == 0;
}

bool SaveGraphFileXml3(const std::string &fileName, const TGraphFileGeneral &general,
                       const std::vector<const TGraphLineDescriptor *> &series) {
  TXmlDocument document = XmlCreateVantageDocument(vantage_xml::GraphFile);
  if (!document) return false;
  HQUILLDOC doc = document.Doc();
  if (!AddGeneral(doc, document.General(), general, false, series.size())) return false;
  HQUILLNODE list = XmlAddSection(doc, document.Root(), u"Series", u"series");
  if (!list) return false;
  for (const TGraphLineDescriptor *s : series) {
    // A null entry gives a null serie, and the test below then stops before s->ap is dereferenced.
    // One such entry fails the whole save.
    HQUILLNODE serie = s ? AddSerie(doc, list, *s) : nullptr;
    if (!serie || !WriteAgentSettingsXml(doc, serie, AgentSettings(*s->ap), s->ap->FUsmUser.get()))
      return false;
  }
  // The file is touched only here, so a failure while building leaves an existing file of that
  // name as it was.
  return XmlSaveDocument(document, fileName, true);
}

bool SaveGraphFileXml2(const std::string &fileName, const TGraphFileGeneral &general,
                       const std::vector<const TGraphLineDescriptor *> &series) {
  TXmlDocument document = XmlCreateVantageDocument(kGraphFile1, false);
  if (!document) return false;
  HQUILLDOC doc = document.Doc();
  // This saver puts the version 1.0 namespace on the root itself, and passes true so that the
  // interval is stored as a number.
  if (!xmln::Attr(doc, document.Root(), "xmlns", kGraphFileNamespace1) ||
      !AddGeneral(doc, document.General(), general, true, series.size()))
    return false;
  HQUILLNODE list = XmlAddSection(doc, document.Root(), u"Series", u"series");
  if (!list) return false;
  for (const TGraphLineDescriptor *s : series) {
    HQUILLNODE serie = s ? AddSerie(doc, list, *s) : nullptr;
    if (!serie || !AddProtocol1(doc, serie, *s->ap)) return false;
  }
  return XmlSaveDocument(document, fileName, true);
}

namespace {

// Reads a file of the kind and version: the general settings, then each
// "serie" child of "series" that readSerie accepts.
bool LoadGraphFile(const std::string &fileName, const TVantageXmlKind &kind, TGraphFileContents *contents,
                   const std::function<bool(HQUILLDOC, HQUILLNODE, TGraphLineDescriptor &)> &readSerie) {
  TXmlDocument document = XmlLoadVantageDocument(fileName, kind, kind.version);
  // The test of contents must come before ReadGeneral, which writes through the pointer.
  if (!document || !contents) return false;
  HQUILLDOC doc = document.Doc();
  ReadGeneral(doc, document.General(), contents);
  HQUILLNODE list = xmln::Find(doc, document.Root(), "series");
  // The general settings are already in contents at this point, so a false result does not mean
  // that contents is unchanged.
  if (!list) return false;
  XmlForEachElement(doc, list, [&](HQUILLNODE serie) {
    if (xmln::Name(doc, serie) != "serie") return;
    // Each serie starts from a new descriptor, whose initial values stand in for missing elements.
    // Accepted ones are appended to whatever contents->series already holds; a rejected one is
    // destroyed here. It has still used up an order number, which leaves a gap but keeps the
    // file's order for CompareByOrderAdded.
    auto s = std::make_unique<TGraphLineDescriptor>();
    if (readSerie(doc, serie, *s)) contents->series.push_back(std::move(s));
  });
  return true;
}

}  // namespace

bool LoadGraphFileXml3(const std::string &fileName, TGraphFileContents *contents) {
  return LoadGraphFile(fileName, vantage_xml::GraphFile, contents,
                       [](HQUILLDOC doc, HQUILLNODE serie, TGraphLineDescriptor &s) {
                         ReadSerieValues(doc, serie, true, s);
                         HQUILLNODE protocol = xmln::Find(doc, serie, "protocol");
                         // A serie without a protocol element is still accepted and keeps the
                         // profile its descriptor was constructed with.
                         if (!protocol) return true;
                         TAgentXmlSettings values;
                         std::unique_ptr<TUsmUser> user;
                         // A serie whose agent cannot be read is skipped.
                         if (!ReadAgentSettingsXml(doc, protocol, &values, user)) return false;
                         ApplyAgentSettings(values, user.get(), *s.ap);
                         return true;
                       });
}

bool LoadGraphFileXml2(const std::string &fileName, TGraphFileContents *contents) {
  return LoadGraphFile(fileName, kGraphFile1, contents,
                       [](HQUILLDOC doc, HQUILLNODE serie, TGraphLineDescriptor &s) {
                         ReadSerieValues(doc, serie, false, s);
                         if (HQUILLNODE protocol = xmln::Find(doc, serie, "protocol"))
                           ReadProtocol1(doc, protocol, *s.ap);
                         // Unlike the newer format, version 1.0 does not reject a serie over its
                         // agent.
                         return true;
                       });
}

std::string GraphPictureFormat(const std::string &fileName) {
  std::string name = fileName;
  const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  name.erase(name.begin(), std::find_if_not(name.begin(), name.end(), blank));
  // base() of the reverse iterator points just past the last character that is not blank, so only
  // the trailing blanks go. A name of blanks alone is already empty by now and ends up as "bmp".
  name.erase(std::find_if_not(name.rbegin(), name.rend(), blank).base(), name.end());
  for (char &c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  // The extension is looked for anywhere in the name and the order of the tests decides:
  // "a.png.bmp" and "a.bmp.png" both give "bmp". A name with none of them gives "bmp" too.
  if (name.find(".bmp") != std::string::npos) return "bmp";
  if (name.find(".png") != std::string::npos) return "png";
  if (name.find(".jpg") != std::string::npos || name.find(".jpeg") != std::string::npos) return "jpg";
  if (name.find(".gif") != std::string::npos) return "gif";
  return "bmp";
}

std::vector<std::array<std::string, 3>> GraphLogRows(const TGraphLineDescriptor &series) {
  std::vector<std::array<std::string, 3>> rows;
  for (const auto &entry : series.GraphLog()) {
    // The log keeps the reading as a signed 64-bit number. For an unsigned one the cast restores
    // the value: a stored -1 is shown as 18446744073709551615.
    const std::string actual = entry->bActualValueIsUnsigned()
                                   ? std::to_string(static_cast<uint64_t>(entry->n64ActualValue()))
                                   : std::to_string(entry->n64ActualValue());
    // The columns are the time, the computed sample rounded to a whole number, and the agent's
    // reading.
    rows.push_back(
        {DateTimeToText(entry->nDateTime()), std::to_string(RoundHalfEven(entry->doubleValue())), actual});
  }
  return rows;
}
