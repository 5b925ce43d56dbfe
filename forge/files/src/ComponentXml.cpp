// One "component_node" element per component and the SYNTAX elements: the
// base attributes, the revision copies and the element of each class.
#include <cstdio>
#include <functional>

#include "XmlNodes.h"
#include "forgefiles/XmlDocument.h"
#include "forgemodel/AgentCapabilitiesComponent.h"
#include "forgemodel/ComponentFactory.h"
#include "forgemodel/ModuleComplianceComponent.h"
#include "forgemodel/ModuleIdentityComponent.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgemodel/TypeComponents.h"

namespace forge {

using xmlnodes::OutNode;
using xmlnodes::Writer;

namespace {

// A null text becomes the empty string here, because building a std::string from a null pointer is
// undefined.
std::string Str(const char *text) {
  return text != nullptr ? text : "";
}

// Writes one child element per entry, in list order, with the entry as its text. A count of 0
// writes nothing, and ReadNames then reports success with an empty list. A null entry still gets
// an element, with empty text.
void WriteNames(Writer &w, OutNode parent, const char *element, int count,
                const std::function<const char *(int)> &get) {
  for (int i = 0; i < count; ++i) {
    std::string name = Str(get(i));
    w.Element(parent, element, &name);
  }
}

// A null syntax writes no element, which ReadOptionalSyntax takes as "absent". WriteSyntaxXml
// works through a Writer of its own, so its failure would not show in w. The explicit Fail carries
// it over, and without that WriteComponentXml could return 1 for a half-written component.
void WriteOptionalSyntax(Writer &w, xmlout::Document &doc, OutNode parent, const char *name,
                         const CSyntax *syntax) {
  if (syntax != nullptr && w.Ok() && !WriteSyntaxXml(doc, parent, name, *syntax)) w.Fail();
}

// The three names must match those in ReadDescribed. Attributes are looked up by name, so their
// order is free: the module compliance branch writes the same three itself, in another order, and
// is still read back through ReadDescribed.
void WriteDescribed(Writer &w, OutNode e, const CDescribedComponent &c) {
  w.Signed(e, "status", c.GetStatus());
  w.Attr(e, "description", c.GetDescription());
  w.Attr(e, "reference", c.GetReference());
}

// The kind alone picks the branch and the class that the component is cast to, so kind and class
// must agree. A kind without a branch writes no class element, and ReadClass accepts such a kind
// without looking for one. A new attribute or element here needs its counterpart in ReadClass.
void WriteClass(Writer &w, xmlout::Document &doc, OutNode node, const CComponentNode &component) {
  int kind = component.GetKind();
  if (kind == kKindRoot) {
    // The spelling of this element name is part of the file format. ReadClass looks for exactly
    // these letters and fails the root component when it does not find them, so the two must
    // change together or not at all.
    OutNode e = w.Element(node, "mib_tree_componenet");
    w.Signed(e, "smi_version", ComponentAs<CArborComponent>(&component)->GetSmiVersion());
  } else if (IsObjectTypeKind(kind)) {
    const auto &c = *ComponentAs<CObjectTypeComponent>(&component);
    OutNode e = w.Element(node, "object_type_component");
    w.Signed(e, "access", c.GetAccess());
    w.Signed(e, "status", c.GetStatus());
    w.Signed(e, "defval_type", c.GetDefValType());
    w.Attr(e, "defval", c.GetDefVal());
    w.Unsigned(e, "defval_empty", static_cast<uint32_t>(c.GetDefValEmpty()));
    w.Attr(e, "description", c.GetDescription());
    w.Attr(e, "reference", c.GetReference());
    w.Unsigned(e, "implied", static_cast<uint32_t>(c.GetImplied()));
    w.Unsigned(e, "augments", static_cast<uint32_t>(c.GetAugments()));
    w.Attr(e, "units", c.GetUnits());
    // Index names and the syntax are children of the same element. The reader tells them apart by
    // element name, not by position.
    WriteNames(w, e, "index", c.GetIndexCount(), [&](int i) { return c.GetIndex(i); });
    WriteOptionalSyntax(w, doc, e, "read_syntax", c.GetSyntax());
  } else if (kind == kKindTrap) {
    const auto &c = *ComponentAs<CTrapComponent>(&component);
    OutNode e = w.Element(node, "trap_component");
    w.Attr(e, "description", c.GetDescription());
    w.Attr(e, "enterprise", c.GetEnterprise());
    w.Attr(e, "reference", c.GetReference());
    WriteNames(w, e, "variable", c.GetObjectCount(), [&](int i) { return c.GetObject(i); });
  } else if (kind == kKindTypeAssignment || kind == kKindInvalidType) {
    // The element is written even when there is no syntax to put in it: ReadClass fails a type
    // assignment whose class element is absent, but accepts one with no read_syntax inside.
    OutNode e = w.Element(node, "type_assignment_component");
    WriteOptionalSyntax(w, doc, e, "read_syntax",
                        ComponentAs<CTypeAssignmentComponent>(&component)->GetSyntax());
  } else if (kind == kKindModuleIdentity) {
    const auto &c = *ComponentAs<CModuleIdentityComponent>(&component);
    // As with the root element, this spelling is what ReadClass searches for, and a module
    // identity without it is rejected.
    OutNode e = w.Element(node, "module_identity_componenet");
    w.Attr(e, "last_modified", DateToXmlText(c.GetLastUpdated()));
    w.Attr(e, "contact_info", c.GetContactInfo());
    w.Attr(e, "description", c.GetDescription());
    w.Attr(e, "organization", c.GetOrganization());
    // Revision items here are the dated entries of the module identity itself. They have nothing
    // to do with the revision copies of a component, which WriteComponentXml puts under its
    // "revisions" element.
    for (int i = 0; i < c.GetRevisionItemCount(); ++i) {
      OutNode r = w.Element(e, "revision_item");
      w.Attr(r, "date", DateToXmlText(c.GetRevisionItem(i)->GetDate()));
      w.Attr(r, "description", c.GetRevisionItem(i)->GetDescription());
    }
  } else if (kind == kKindObjectIdentity) {
    OutNode e = w.Element(node, "object_identity_component");
    WriteDescribed(w, e, *ComponentAs<CDescribedComponent>(&component));
  } else if (kind == kKindObjectGroup || kind == kKindNotificationGroup) {
    const auto &c = *ComponentAs<CGroupComponent>(&component);
    // Both group kinds share one class and differ just in the names used: an object group gives
    // "object_group_component" with "object" children, a notification group
    // "notification_group_component" with "notification" children.
    bool objects = kind == kKindObjectGroup;
    OutNode e = w.Element(node, objects ? "object_group_component" : "notification_group_component");
    WriteDescribed(w, e, c);
    WriteNames(w, e, objects ? "object" : "notification", c.GetObjectCount(),
               [&](int i) { return c.GetObject(i); });
  } else if (kind == kKindNotificationType) {
    const auto &c = *ComponentAs<CNotificationTypeComponent>(&component);
    OutNode e = w.Element(node, "notification_type_component");
    WriteDescribed(w, e, c);
    WriteNames(w, e, "object", c.GetObjectCount(), [&](int i) { return c.GetObject(i); });
  } else if (kind == kKindAgentCapabilities) {
    const auto &c = *ComponentAs<CAgentCapabilitiesComponent>(&component);
    OutNode e = w.Element(node, "agent_capabilities_component");
    WriteDescribed(w, e, c);
    w.Attr(e, "product_release", c.GetProductRelease());
    // Three levels are nested here: the component element holds module items, and a module item
    // holds its includes and variations side by side. A variation in turn holds its syntaxes and
    // creation requirements. ReadAgentCapabilities walks the same levels.
    for (int m = 0; m < c.GetModuleCount(); ++m) {
      const CACModuleItem &module = *c.GetModule(m);
      OutNode me = w.Element(e, "ac_module_item");
      w.Attr(me, "supports", module.GetModuleName());
      WriteNames(w, me, "ac_module_include", module.GetIncludeCount(),
                 [&](int i) { return module.GetInclude(i); });
      for (const auto &v : module.Items()) {
        OutNode ve = w.Element(me, "ac_module_variation");
        w.Attr(ve, "variation", v->GetName());
        w.Signed(ve, "defval_type", v->GetDefValType());
        w.Attr(ve, "defval", v->GetDefVal());
        w.Signed(ve, "defval_empty", v->GetDefValEmpty());
        w.Attr(ve, "description", v->GetDescription());
        w.Signed(ve, "access", v->GetAccess());
        // Both syntaxes use the same element layout, so the element name is the one thing that
        // tells a read syntax from a write syntax.
        WriteOptionalSyntax(w, doc, ve, "read_syntax", v->GetSyntax());
        WriteOptionalSyntax(w, doc, ve, "write_syntax", v->GetWriteSyntax());
        WriteNames(w, ve, "creation_req", v->GetCreationRequirementCount(),
                   [&](int i) { return v->GetCreationRequirement(i); });
      }
    }
  } else if (kind == kKindModuleCompliance) {
    const auto &c = *ComponentAs<CModuleComplianceComponent>(&component);
    OutNode e = w.Element(node, "module_compliance_component");
    w.Attr(e, "description", c.GetDescription());
    w.Attr(e, "reference", c.GetReference());
    w.Signed(e, "status", c.GetStatus());
    // Same nesting as for agent capabilities: module items, and within them the mandatory group
    // names next to the group items. A module item with no mandatory groups has no such children
    // and reads back with an empty list.
    for (int m = 0; m < c.GetModuleCount(); ++m) {
      const CMCModuleItem &module = *c.GetModule(m);
      OutNode me = w.Element(e, "mc_module_item");
      w.Attr(me, "name", module.GetModuleName());
      WriteNames(w, me, "mandatory_group", module.GetMandatoryGroupCount(),
                 [&](int i) { return module.GetMandatoryGroup(i); });
      for (const auto &g : module.Items()) {
        OutNode ge = w.Element(me, "mc_module_group");
        w.Signed(ge, "type", g->GetItemType());
        w.Attr(ge, "name", g->GetName());
        w.Attr(ge, "description", g->GetDescription());
        w.Signed(ge, "min_access", g->GetMinAccess());
        WriteOptionalSyntax(w, doc, ge, "read_syntax", g->GetSyntax());
        WriteOptionalSyntax(w, doc, ge, "write_syntax", g->GetWriteSyntax());
      }
    }
  } else if (kind == kKindTextualConvention) {
    const auto &c = *ComponentAs<CTextualConventionComponent>(&component);
    OutNode e = w.Element(node, "textual_convention_component");
    WriteDescribed(w, e, c);
    w.Attr(e, "display_hint", c.GetDisplayHint());
    WriteOptionalSyntax(w, doc, e, "read_syntax", c.GetSyntax());
  }
}

// ---- reading ---------------------------------------------------------------

using xmlnodes::ElementName;
using xmlnodes::Elements;

// Reads the named attributes in one go; false when any is missing.
struct Attrs {
  HQUILLDOC doc;
  HQUILLNODE e;
  // Once a lookup fails this stays false, and later calls return "" or 0 without looking. Callers
  // can therefore read a run of attributes and test ok once at the end. If "status" is missing,
  // for example, a following Text("description") gives "" even though that attribute is present,
  // so no value may be relied on before ok has been tested.
  bool ok = true;
  std::string Text(const char *name) {
    std::string value;
    if (ok && !xmlnodes::Attr(doc, e, name, &value)) ok = false;
    return value;
  }
  int Int(const char *name) {
    int value = 0;
    if (ok && !xmlnodes::Int(doc, e, name, &value)) ok = false;
    return value;
  }
};

// The texts of the children of one name; false when a text cannot be read.
// With skipUnreadable an entry without a name (an empty element) is passed
// over too: kept, it would come back as an empty entry of the list.
bool ReadNames(HQUILLDOC doc, HQUILLNODE e, const char *name, const std::function<void(const char *)> &add,
               bool skipUnreadable = false) {
  // Children with other names are passed over, so a list can share its parent with syntax elements
  // or nested items.
  for (HQUILLNODE child : Elements(doc, e)) {
    if (ElementName(doc, child) != name) continue;
    std::string text;
    // The two modes differ here. In strict mode an unreadable text ends the reading with false,
    // and the names added before it stay in the list, so the caller has to drop its object. With
    // skipUnreadable, the texts "a", "" and "b" come back as the two entries "a" and "b".
    if (!xmlnodes::Text(doc, child, &text)) {
      if (skipUnreadable) continue;
      return false;
    }
    if (skipUnreadable && text.empty()) continue;
    add(text.c_str());
  }
  return true;
}

// The setters run even when an attribute is missing, which leaves "" or 0 in the component. That
// does no harm as long as the caller discards the component on false. The caller's Attrs is
// shared, so an earlier failure also makes this return false.
bool ReadDescribed(Attrs &a, CDescribedComponent &c) {
  c.SetStatus(a.Int("status"));
  c.SetDescription(a.Text("description").c_str());
  c.SetReference(a.Text("reference").c_str());
  return a.ok;
}

// The optional SYNTAX child of a name: absent is fine, a failing one is not.
bool ReadOptionalSyntax(HQUILLDOC doc, HQUILLNODE e, const char *name,
                        const std::function<void(std::unique_ptr<CSyntax>)> &set) {
  HQUILLNODE s = xmlnodes::FindElement(doc, e, name);
  // When the element is absent, set is not called and the owner keeps whatever syntax it was
  // created with.
  if (s == nullptr) return true;
  std::unique_ptr<CSyntax> syntax = ReadSyntaxXml(doc, s);
  if (!syntax) return false;
  set(std::move(syntax));
  return true;
}

// Each module and variation is built in its own unique_ptr and handed to its owner once it has
// been read completely. A failure frees the unfinished item, while modules added earlier stay in
// c, so false means that c as a whole must be dropped.
bool ReadAgentCapabilities(HQUILLDOC doc, HQUILLNODE e, CAgentCapabilitiesComponent &c) {
  Attrs a{doc, e};
  if (!ReadDescribed(a, c)) return false;
  c.SetProductRelease(a.Text("product_release").c_str());
  if (!a.ok) return false;
  for (HQUILLNODE me : Elements(doc, e)) {
    if (ElementName(doc, me) != "ac_module_item") continue;
    auto module = std::make_unique<CACModuleItem>();
    Attrs ma{doc, me};
    module->SetModuleName(ma.Text("supports").c_str());
    if (!ma.ok) return false;
    // Includes are read in strict mode: one unreadable name fails the whole component, unlike the
    // mandatory groups of a module compliance.
    if (!ReadNames(doc, me, "ac_module_include", [&](const char *n) { module->AddInclude(n); })) return false;
    for (HQUILLNODE ve : Elements(doc, me)) {
      if (ElementName(doc, ve) != "ac_module_variation") continue;
      auto v = std::make_unique<CACVariationItem>();
      Attrs va{doc, ve};
      v->SetName(va.Text("variation").c_str());
      // The type, the text and the empty mark go into a single SetDefVal call, so they are
      // collected first. If one is missing, the call still runs with 0 or "" and the ok test below
      // rejects the variation.
      int defvalType = va.Int("defval_type");
      std::string defval = va.Text("defval");
      int defvalEmpty = va.Int("defval_empty");
      v->SetDefVal(defval.c_str(), defvalType, defvalEmpty);
      v->SetDescription(va.Text("description").c_str());
      v->SetAccess(va.Int("access"));
      if (!va.ok) return false;
      // A borrowed pointer for the setter lambdas. It is valid because v keeps the ownership until
      // the move into the module, which comes after the last use of vp.
      CACVariationItem *vp = v.get();
      if (!ReadOptionalSyntax(doc, ve, "read_syntax", [&](auto s) { vp->SetSyntax(std::move(s)); }) ||
          !ReadOptionalSyntax(doc, ve, "write_syntax", [&](auto s) { vp->SetWriteSyntax(std::move(s)); }) ||
          !ReadNames(doc, ve, "creation_req", [&](const char *n) { vp->AddCreationRequirement(n); }))
        return false;
      module->AddVariation(std::move(v));
    }
    c.AddModule(std::move(module));
  }
  return true;
}

// Works like ReadAgentCapabilities: items are handed over when complete, and false means that the
// caller must drop c.
bool ReadModuleCompliance(HQUILLDOC doc, HQUILLNODE e, CModuleComplianceComponent &c) {
  Attrs a{doc, e};
  if (!ReadDescribed(a, c)) return false;
  for (HQUILLNODE me : Elements(doc, e)) {
    if (ElementName(doc, me) != "mc_module_item") continue;
    auto module = std::make_unique<CMCModuleItem>();
    Attrs ma{doc, me};
    module->SetModuleName(ma.Text("name").c_str());
    if (!ma.ok) return false;
    // Lenient mode: an empty or unreadable mandatory group is left out instead of failing the
    // component.
    if (!ReadNames(
            doc, me, "mandatory_group", [&](const char *n) { module->AddMandatoryGroup(n); }, true))
      return false;
    for (HQUILLNODE ge : Elements(doc, me)) {
      if (ElementName(doc, ge) != "mc_module_group") continue;
      auto g = std::make_unique<CMCGroupItem>();
      Attrs ga{doc, ge};
      g->SetItemType(ga.Int("type"));
      g->SetName(ga.Text("name").c_str());
      g->SetDescription(ga.Text("description").c_str());
      g->SetMinAccess(ga.Int("min_access"));
      if (!ga.ok) return false;
      CMCGroupItem *gp = g.get();
      // The || chain stops at the first syntax that fails. An absent syntax counts as success, so
      // a group item with neither of them is accepted.
      if (!ReadOptionalSyntax(doc, ge, "read_syntax", [&](auto s) { gp->SetSyntax(std::move(s)); }) ||
          !ReadOptionalSyntax(doc, ge, "write_syntax", [&](auto s) { gp->SetWriteSyntax(std::move(s)); }))
        return false;
      module->AddGroupItem(std::move(g));
    }
    c.AddModule(std::move(module));
  }
  return true;
}

// The class element's part; false fails the component.
bool ReadClass(HQUILLDOC doc, HQUILLNODE node, CComponentNode &component) {
  // The kind was fixed when CreateComponent made the component, so it selects both the cast and
  // the element to look for. For most kinds a missing class element fails the component; object
  // types, and kinds that reach the end of this function, are accepted without one.
  int kind = component.GetKind();
  auto find = [&](const char *name) { return xmlnodes::FindElement(doc, node, name); };
  if (kind == kKindRoot) {
    HQUILLNODE e = find("mib_tree_componenet");
    if (e == nullptr) return false;
    Attrs a{doc, e};
    int version = a.Int("smi_version");
    // The version is stored before ok is tested. With the attribute missing a 0 is stored, but the
    // false result makes ReadComponentXml throw the component away.
    ComponentAs<CArborComponent>(&component)->SetSmiVersion(version);
    return a.ok;
  }
  if (IsObjectTypeKind(kind)) {
    HQUILLNODE e = find("object_type_component");
    if (e == nullptr) return true;  // accepted with the class fields as made
    auto &c = *ComponentAs<CObjectTypeComponent>(&component);
    Attrs a{doc, e};
    c.SetAccess(a.Int("access"));
    c.SetStatus(a.Int("status"));
    int defvalType = a.Int("defval_type");
    std::string defval = a.Text("defval");
    int defvalEmpty = a.Int("defval_empty");
    // The three parts of the default value are set in one call, as for a variation. A missing one
    // is caught by the ok test after the last attribute.
    c.SetDefVal(defval.c_str(), defvalType, defvalEmpty);
    c.SetDescription(a.Text("description").c_str());
    c.SetReference(a.Text("reference").c_str());
    c.SetImplied(a.Int("implied"));
    c.SetAugments(a.Int("augments"));
    c.SetUnits(a.Text("units").c_str());
    if (!a.ok) return false;
    // Index names are inserted in document order. Reading is strict, so one unreadable name fails
    // the component.
    if (!ReadNames(doc, e, "index", [&](const char *n) { c.InsertIndex(n, -1); })) return false;
    return ReadOptionalSyntax(doc, e, "read_syntax", [&](auto s) { c.SetSyntax(std::move(s)); });
  }
  if (kind == kKindTrap) {
    HQUILLNODE e = find("trap_component");
    if (e == nullptr) return false;
    auto &c = *ComponentAs<CTrapComponent>(&component);
    Attrs a{doc, e};
    c.SetDescription(a.Text("description").c_str());
    c.SetEnterprise(a.Text("enterprise").c_str());
    c.SetReference(a.Text("reference").c_str());
    // The && keeps the variable list from being read once an attribute is missing.
    return a.ok && ReadNames(doc, e, "variable", [&](const char *n) { c.AddObject(n); });
  }
  if (kind == kKindTypeAssignment || kind == kKindInvalidType) {
    HQUILLNODE e = find("type_assignment_component");
    if (e == nullptr) return false;
    auto &c = *ComponentAs<CTypeAssignmentComponent>(&component);
    return ReadOptionalSyntax(doc, e, "read_syntax", [&](auto s) { c.SetSyntax(std::move(s)); });
  }
  if (kind == kKindModuleIdentity) {
    HQUILLNODE e = find("module_identity_componenet");
    if (e == nullptr) return false;
    auto &c = *ComponentAs<CModuleIdentityComponent>(&component);
    Attrs a{doc, e};
    COleDateTime date;
    const std::string lastModified = a.Text("last_modified");
    // Three outcomes are kept apart. A text that does not parse, or a non-empty one that gives no
    // valid date, marks the date as unreadable. A valid date is stored. An empty text that is
    // accepted without giving a valid date leaves the component's date untouched. A missing
    // attribute also arrives here as "", but the ok test below then fails the component.
    if (!DateFromXmlText(lastModified, &date) || (!lastModified.empty() && !date.IsValid()))
      c.SetLastUpdatedUnreadable();
    else if (date.IsValid())
      c.SetLastUpdated(date);
    c.SetContactInfo(a.Text("contact_info").c_str());
    c.SetDescription(a.Text("description").c_str());
    c.SetOrganization(a.Text("organization").c_str());
    if (!a.ok) return false;
    for (HQUILLNODE r : Elements(doc, e)) {
      if (ElementName(doc, r) != "revision_item") continue;
      Attrs ra{doc, r};
      auto item = std::make_unique<CRevisionItem>();
      COleDateTime revisionDate;
      // The result is not tested here, unlike for last_modified: a text that does not parse keeps
      // the revision item and its description. A missing date attribute is another matter and
      // fails the component through ra.ok.
      DateFromXmlText(ra.Text("date"), &revisionDate);
      item->SetDate(revisionDate);
      item->SetDescription(ra.Text("description").c_str());
      if (!ra.ok) return false;
      c.AddRevisionItem(std::move(item));
    }
    return true;
  }
  if (kind == kKindObjectIdentity) {
    HQUILLNODE e = find("object_identity_component");
    if (e == nullptr) return false;
    Attrs a{doc, e};
    return ReadDescribed(a, *ComponentAs<CDescribedComponent>(&component));
  }
  // These three kinds are a described component plus a name list, so they share one path and
  // differ in element name, child name and list owner.
  if (kind == kKindObjectGroup || kind == kKindNotificationGroup || kind == kKindNotificationType) {
    const char *element = kind == kKindObjectGroup        ? "object_group_component"
                          : kind == kKindNotificationType ? "notification_type_component"
                                                          : "notification_group_component";
    HQUILLNODE e = find(element);
    if (e == nullptr) return false;
    Attrs a{doc, e};
    if (!ReadDescribed(a, *ComponentAs<CDescribedComponent>(&component))) return false;
    // The list is reached through the common base CNameListOwner. The casts give both branches of
    // the conditional one type, since the two classes are otherwise different pointer types.
    CNameListOwner *list =
        kind == kKindNotificationType
            ? static_cast<CNameListOwner *>(ComponentAs<CNotificationTypeComponent>(&component))
            : static_cast<CNameListOwner *>(ComponentAs<CGroupComponent>(&component));
    // Empty or unreadable member names are dropped, so a group that contains one still loads with
    // the rest of its names.
    return ReadNames(
        doc, e, kind == kKindNotificationGroup ? "notification" : "object",
        [&](const char *n) { list->AddObject(n); }, true);
  }
  if (kind == kKindAgentCapabilities) {
    HQUILLNODE e = find("agent_capabilities_component");
    return e != nullptr &&
           ReadAgentCapabilities(doc, e, *ComponentAs<CAgentCapabilitiesComponent>(&component));
  }
  if (kind == kKindModuleCompliance) {
    HQUILLNODE e = find("module_compliance_component");
    return e != nullptr && ReadModuleCompliance(doc, e, *ComponentAs<CModuleComplianceComponent>(&component));
  }
  if (kind == kKindTextualConvention) {
    HQUILLNODE e = find("textual_convention_component");
    if (e == nullptr) return false;
    auto &c = *ComponentAs<CTextualConventionComponent>(&component);
    Attrs a{doc, e};
    // The described attributes and the display hint go through the same Attrs, so the final a.ok
    // covers them all.
    if (!ReadDescribed(a, c)) return false;
    c.SetDisplayHint(a.Text("display_hint").c_str());
    return a.ok && ReadOptionalSyntax(doc, e, "read_syntax", [&](auto s) { c.SetSyntax(std::move(s)); });
  }
  return true;  // kind 5 and the folders carry no class element
}

}  // namespace

// Adds one element under parent, with the caller choosing its name, such as "read_syntax". Returns
// 1 on success and 0 when any write failed. Failures collect in the local Writer and are reported
// once at the end, so an element that was begun may remain in the document after a 0.
int WriteSyntaxXml(xmlout::Document &doc, OutNode parent, const char *name, const CSyntax &syntax) {
  Writer w(doc);
  OutNode e = w.Element(parent, name);
  w.Signed(e, "syntax_id", syntax.GetBaseType());
  w.Signed(e, "type", syntax.GetKind());
  w.Attr(e, "syntax_string", syntax.TypeName());
  // Enumerations and ranges become sibling elements under the syntax. A syntax with the labels
  // up(1) and down(2) gives two "syntax_enum" children, with label "up" and number 1, then label
  // "down" and number 2.
  for (int i = 0; i < syntax.EnumCount(); ++i) {
    OutNode n = w.Element(e, "syntax_enum");
    w.Attr(n, "label", syntax.GetEnum(i)->GetLabel());
    w.Signed(n, "number", syntax.GetEnum(i)->GetNumber());
  }
  for (int i = 0; i < syntax.RangeCount(); ++i) {
    OutNode r = w.Element(e, "syntax_range");
    w.Signed(r, "min", syntax.GetRange(i)->GetLower());
    w.Signed(r, "max", syntax.GetRange(i)->GetUpper());
  }
  return w.Ok() ? 1 : 0;
}

// Returns null when the element lacks one of its three attributes, or when an enum or range child
// lacks one of its two. ReadOptionalSyntax turns null into a failed component, so one damaged
// range rejects the whole component and not just the range.
std::unique_ptr<CSyntax> ReadSyntaxXml(HQUILLDOC doc, HQUILLNODE element) {
  Attrs a{doc, element};
  int base = a.Int("syntax_id");
  int kind = a.Int("type");
  std::string typeName = a.Text("syntax_string");
  if (!a.ok) return nullptr;
  auto syntax = std::make_unique<CSyntax>();
  syntax->Set(base, kind, typeName.c_str());
  for (HQUILLNODE child : Elements(doc, element)) {
    std::string name = ElementName(doc, child);
    // Made for every child, but nothing is looked up until the name matches. Other elements are
    // therefore passed over and cannot fail the syntax.
    Attrs c{doc, child};
    if (name == "syntax_enum") {
      std::string label = c.Text("label");
      int number = c.Int("number");
      if (!c.ok) return nullptr;
      syntax->AddEnum(label.c_str(), number);
    } else if (name == "syntax_range") {
      int lower = c.Int("min");
      int upper = c.Int("max");
      if (!c.ok) return nullptr;
      syntax->AddRange(lower, upper);
    }
  }
  return syntax;
}

// Returns 1 on success and 0 on failure, like WriteSyntaxXml. The function calls itself for the
// revision copies, each of which becomes a complete "component_node" with its own key, revisions
// element and class element.
int WriteComponentXml(xmlout::Document &doc, OutNode parent, const CComponentNode &component, int indent) {
  Writer w(doc);
  OutNode node = w.Element(parent, "component_node");
  w.Unsigned(node, "type", static_cast<uint32_t>(component.GetKind()));
  w.Unsigned(node, "key", component.GetKey());
  w.Unsigned(node, "creation_type", static_cast<uint32_t>(component.GetCreationType()));
  w.Unsigned(node, "form_view", static_cast<uint32_t>(component.GetFormView()));
  // ReadComponentXml does not read this attribute back, so the indent is not part of the component
  // it returns.
  w.Signed(node, "indent", indent);
  // Despite its name this attribute carries the sub-identifier, not a count of children.
  // ReadComponentXml passes it to SetSubId.
  w.Unsigned(node, "no_of_childs", static_cast<uint32_t>(component.GetSubId()));
  w.Attr(node, "module_name", component.GetModuleName());
  w.Attr(node, "name", component.GetName());
  w.Attr(node, "oid", component.GetOidString());
  w.Attr(node, "comment_above", component.GetCommentAbove());
  w.Attr(node, "comment_below", component.GetCommentBelow());
  w.Unsigned(node, "flags", component.GetFlags());
  std::vector<const CComponentNode *> copies = component.RevisionCopies();
  // Written even when there are no copies, because it also carries the component's revision
  // number. Without the element the reader leaves the revision state as the factory made it.
  OutNode revisions = w.Element(node, "revisions");
  w.Unsigned(revisions, "start_revision_number", component.GetRevisionNumber());
  // The reader does not use this count: it files the "component_node" children it finds.
  w.Unsigned(revisions, "revision_count", static_cast<uint32_t>(copies.size()));
  // A copy is written with the indent of the component it belongs to. The nested call has its own
  // Writer, so its failure must be passed to w by hand.
  for (const CComponentNode *copy : copies)
    if (w.Ok() && !WriteComponentXml(doc, revisions, *copy, indent)) w.Fail();
  if (w.Ok()) WriteClass(w, doc, node, component);
  return w.Ok() ? 1 : 0;
}

// Returns null when the component cannot be used. The type, creation type and form view come first
// because CreateComponent needs them to choose the class. The other base attributes follow, then
// the revision copies, and last the class element.
std::unique_ptr<CComponentNode> ReadComponentXml(HQUILLDOC doc, HQUILLNODE element) {
  Attrs a{doc, element};
  int kind = a.Int("type");
  int creationType = a.Int("creation_type");
  int formView = a.Int("form_view");
  if (!a.ok) return nullptr;
  std::unique_ptr<CComponentNode> component = CreateComponent(kind, creationType, formView);
  if (!component) return nullptr;
  int key = a.Int("key");
  int subId = a.Int("no_of_childs");
  std::string moduleName = a.Text("module_name");
  std::string name = a.Text("name");
  std::string oid = a.Text("oid");
  std::string above = a.Text("comment_above");
  std::string below = a.Text("comment_below");
  int flags = a.Int("flags");
  // All base attributes are read before the first setter runs, so a missing one gives up before
  // the component has been touched.
  if (!a.ok) return nullptr;
  // The attribute is read as an int but the key has 16 bits, so the cast keeps the low 16: 65537
  // would become 1. The flags below are cut to 8 bits in the same way.
  component->SetKey(static_cast<uint16_t>(key));
  component->SetModuleName(moduleName.c_str());
  component->SetName(name.c_str());
  component->SetOidString(oid.c_str());
  // Set after the OID string, so the stored sub-identifier is the one that stands, whatever
  // SetOidString does to it.
  component->SetSubId(subId);
  component->SetCommentAbove(above.c_str());
  component->SetCommentBelow(below.c_str());
  component->SetFlags(static_cast<uint8_t>(flags));
  if (HQUILLNODE revisions = xmlnodes::FindElement(doc, element, "revisions")) {
    int start = 0;
    if (!xmlnodes::Int(doc, revisions, "start_revision_number", &start)) return nullptr;
    // Copies the component may already hold are cleared before those of the document are filed.
    component->DeleteRevisions();
    component->SetRevisionNumber(static_cast<uint16_t>(start));
    for (HQUILLNODE child : Elements(doc, revisions)) {
      if (ElementName(doc, child) != "component_node") continue;
      int copyKey = 0;
      std::unique_ptr<CComponentNode> copy = ReadComponentXml(doc, child);
      // A copy that cannot be read is left out, and the component and its other copies survive.
      // With copies keyed 1, 2 and 3 of which 2 is damaged, 1 and 3 are filed. The copy's own key
      // attribute is the number it is filed under.
      if (!copy || !xmlnodes::Int(doc, child, "key", &copyKey)) continue;
      component->FileRevision(static_cast<uint16_t>(copyKey), std::move(copy));
    }
  }
  // By contrast with a bad revision copy, a bad class element fails the component.
  if (!ReadClass(doc, element, *component)) return nullptr;
  return component;
}

}  // namespace forge
