// The preview of a custom report template over sample values. The lists and
// their option groups follow the generator's rules; text macros made one
// line drop the sample's line ends (its lines end in a blank).
#include "atlascustomrep/CustomReportPreview.h"

#include "MacroText.h"
#include "atlascustomrep/Smidb2CustomRep.h"

namespace atlas {

namespace {

using macrotext::MacroValue;
using macrotext::ReadListForm;
using macrotext::ReplaceMacro;
using R = CSmidb2CustomRep;

const std::string kReference = "\"This is reference \r\ntext example.\"";
const std::string kDescription = "\"This is description \r\ntext example.\"";
const std::string kAddress =
    "\"Korinex Software \r\n100 Example Road \r\nSpringfield, ST 12345 \r\nUnited States\"";
const NameList kValues = {"enabled(1)", "disabled(2)"};
const NameList kSizes = {"0..255", "10"};

std::string WithoutLineEnds(std::string text) {
  std::string out;
  for (char c : text)
    if (c != '\r' && c != '\n') out += c;
  return out;
}

NameList Numbered(const std::string &stem) {
  return {stem + "1", stem + "2"};
}

void Simple(std::string &text, std::string_view macro, const std::string &value) {
  ReplaceMacro(text, macro, [&](const std::string &, size_t) { return MacroValue{value, 0}; });
}

void Text(std::string &text, std::string_view macro, const std::string &value) {
  ReplaceMacro(text, macro, [&](const std::string &current, size_t after) {
    bool oneLine = false;
    const size_t consumed = macrotext::TextMacroSuffix(current, after, oneLine);
    return MacroValue{oneLine ? WithoutLineEnds(value) : value, consumed};
  });
}

void List(std::string &text, std::string_view macro, macrotext::Suffixes suffixes,
          const std::function<std::string(int, const ListOptions &)> &value) {
  ReplaceMacro(text, macro, [&](const std::string &current, size_t after) {
    const macrotext::ListForm form = ReadListForm(current, after, suffixes);
    return MacroValue{value(form.suffix, form.options), form.consumed};
  });
}

void Syntax(std::string &text, std::string_view macro, const std::string &typeName) {
  List(text, macro, macrotext::kSyntaxSuffixes, [&](int suffix, const ListOptions &options) {
    const bool values = suffix == 0 || suffix == 2, sizes = suffix == 0 || suffix == 3;
    return R::FormatSyntaxText(typeName, values ? kValues : NameList{}, sizes ? kSizes : NameList{}, options);
  });
}

ObjectListFields SampleObject(const ListOptions &options) {
  ObjectListFields fields;
  fields.oid = kPreviewSampleOid;
  fields.baseSyntax = R::FormatSyntaxText("OCTET STRING", kValues, kSizes, options);
  fields.syntax = R::FormatSyntaxText("DisplayString", kValues, kSizes, options);
  fields.units = "bytes";
  fields.access = "read-only";
  fields.status = "current";
  fields.reference = WithoutLineEnds(kReference);
  fields.description = WithoutLineEnds(kDescription);
  fields.defval = "1";
  return fields;
}

// A name list macro: simple names "index1", full entries "index 1".
void Names(std::string &text, std::string_view macro, const std::string &stem) {
  List(text, macro, macrotext::kNameListSuffixes, [&](int suffix, const ListOptions &options) {
    const bool full = suffix == 0;
    return R::FormatObjectListWith(Numbered(full ? stem + " " : stem), full, options,
                                   [&](const std::string &) { return SampleObject(options); });
  });
}

void Notifications(std::string &text) {
  List(text, "$NOTIFICATIONS", macrotext::kNameListSuffixes, [&](int suffix, const ListOptions &options) {
    const bool full = suffix == 0;
    return R::FormatNotificationListWith(Numbered(full ? "notification " : "notification"), full, options,
                                         [](const std::string &) {
                                           NotificationListFields fields;
                                           fields.oid = kPreviewSampleOid;
                                           fields.status = "current";
                                           fields.reference = WithoutLineEnds(kReference);
                                           fields.description = WithoutLineEnds(kDescription);
                                           fields.objects = {"object1", "object2"};
                                           return fields;
                                         });
  });
}

void Revisions(std::string &text) {
  List(text, "$REVISIONS", macrotext::kRevisionSuffixes, [&](int suffix, const ListOptions &options) {
    const NameList names = Numbered("revision ");
    if (suffix < 0) return R::FormatObjectListWith(names, false, options, nullptr);
    std::vector<RevisionEntry> entries;
    for (const std::string &name : names)
      entries.push_back({name, "2012-3-21", WithoutLineEnds(kDescription)});
    return R::FormatRevisionList(entries, options, suffix == 0 || suffix == 1, suffix == 0 || suffix == 2);
  });
}

void ComplianceModules(std::string &text) {
  List(text, "$MCMODULES", macrotext::kComplianceSuffixes, [&](int suffix, const ListOptions &options) {
    std::vector<ComplianceModuleEntry> entries;
    for (const std::string &module : Numbered("module "))
      entries.push_back({module, Numbered("mandatory group "), Numbered("group "), Numbered("object ")});
    return R::FormatComplianceModules(entries, suffix == 0 || suffix == 1, suffix == 0 || suffix == 2,
                                      suffix == 0 || suffix == 3, options);
  });
}

void CapabilitiesModules(std::string &text) {
  List(text, "$ACMODULES", macrotext::kCapabilitiesSuffixes, [&](int suffix, const ListOptions &options) {
    std::vector<CapabilitiesModuleEntry> entries;
    for (const std::string &module : Numbered("module ")) {
      CapabilitiesModuleEntry entry{module, Numbered("include "), {}};
      for (const std::string &variation : Numbered("variation "))
        entry.variations.push_back({variation, "read-only", WithoutLineEnds(kDescription)});
      entries.push_back(std::move(entry));
    }
    return R::FormatCapabilitiesModules(entries, suffix == 0 || suffix == 1, suffix == 0 || suffix == 2,
                                        options);
  });
}

}  // namespace

std::string CustomReportPreview(std::string text) {
  Simple(text, "$NAME", "nodeName");
  Simple(text, "$OID", kPreviewSampleOid);
  Simple(text, "$STATUS", "current");
  Simple(text, "$MODULE", "KORINEX-PREVIEW-MIB");
  Syntax(text, "$SYNTAX", "DisplayString");
  Syntax(text, "$BASESYNTAX", "OCTET STRING");
  Text(text, "$REFERENCE", kReference);
  Text(text, "$DESCRIPTION", kDescription);
  Simple(text, "$LAST_UPDATED", "2012-3-21");
  Text(text, "$ORGANIZATION", kAddress);
  Text(text, "$CONTACT", kAddress);
  Simple(text, "$UNITS", "bytes");
  Simple(text, "$ACCESS", "read-only");
  Simple(text, "$MAXACCESS", "read-only");
  Simple(text, "$PRODUCTREL", "2011-3-21");
  Simple(text, "$INTVALUE", "3");
  Simple(text, "$ENTERPRISE", "snmp");
  Simple(text, "$TEXTCONV_DISPHINT", "255a");
  Names(text, "$INDEXES", "index");
  Simple(text, "$AUGMENTS", "augmentEntry");
  Simple(text, "$DEFVAL", "1");
  Names(text, "$OBJECTS", "object");
  Names(text, "$VARIABLES", "variable");
  Notifications(text);
  Revisions(text);
  ComplianceModules(text);
  CapabilitiesModules(text);
  macrotext::ReplaceSpecialChars(text);
  return text;
}

}  // namespace atlas
