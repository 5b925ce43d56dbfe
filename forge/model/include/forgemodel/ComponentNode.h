// The base of every component of a Forge document: kind, origin, name, the
// OID as text and in the engine's form, the comments, the revision stamp and
// the copies of the component's state at earlier revisions; and the MIB tree
// root component.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "forgemodel/ComponentKinds.h"
#include "forgemodel/EngineOid.h"

namespace forge {

class CComponentNode {
 public:
  static constexpr uint32_t kSignature = 0x25FD215E;
  // Flag bit: the component lies under the "Unlinked nodes" folder.
  static constexpr uint8_t kFlagUnlinked = 0x01;

  // A form view of 255 takes the form view from the kind (FormViewOfKind).
  CComponentNode(int kind, int creationType, int formView);
  virtual ~CComponentNode();
  CComponentNode(const CComponentNode &) = delete;
  CComponentNode &operator=(const CComponentNode &) = delete;

  uint32_t GetSignature() const { return signature_; }
  int GetKind() const { return kind_; }
  int GetCreationType() const { return creationType_; }
  void SetCreationType(int creationType) { creationType_ = creationType; }
  bool IsImported() const { return creationType_ == kCreationImported; }
  int GetFormView() const { return formView_; }

  int SetName(const char *name);
  const std::string &GetName() const { return name_; }
  int SetModuleName(const char *name);
  const char *GetModuleName() const;
  int SetCommentAbove(const char *text);
  const char *GetCommentAbove() const;
  int SetCommentBelow(const char *text);
  const char *GetCommentBelow() const;

  // OID: the dotted text as far as it is known and the engine form.
  const char *GetOidString() const;
  // The text becomes the OID text; the engine OID and the sub-identifier
  // follow when it converts. 0 for a null or empty text and for text that is
  // no OID (the text is kept, the engine OID left empty).
  int SetOidString(const char *text);
  // Copies an engine OID; the text and the sub-identifier follow it.
  int SetOid(const smiOID *oid);
  // The OID below parent (or alone without one) with arc as the last
  // arc; arc -1 keeps the present sub-identifier.
  int BuildOid(const CComponentNode *parent, int arc);
  const EngineOid &GetOid() const { return oid_; }
  // The OID text, engine OID, sub-identifier and flags, to put back after
  // a numbering that was refused.
  struct OidState {
    std::string text;
    EngineOid oid;
    int subId = -1;
    uint8_t flags = 0;
  };
  OidState SaveOidState() const;
  void RestoreOidState(OidState state);
  int GetSubId() const { return subId_; }
  void SetSubId(int subId) { subId_ = subId; }

  uint8_t GetFlags() const { return flags_; }
  void SetFlags(uint8_t flags) { flags_ = flags; }
  bool IsUnlinked() const { return (flags_ & kFlagUnlinked) != 0; }
  void SetUnlinked(bool unlinked);
  uint16_t GetKey() const { return key_; }
  void SetKey(uint16_t key) { key_ = key; }

  // Whether other differs in a way that counts as a change; module name,
  // OID text, form view, flags and revision data are not compared.
  virtual int IsDifferent(const CComponentNode *other) const;
  // Copies this component's values into target (which keeps its own kind,
  // form view, key and revision copies); 0 when target is not of this class.
  virtual int CopyTo(CComponentNode &target) const;
  // A new component of this kind, creation type and form view holding a
  // copy; null when it cannot be made or filled.
  std::unique_ptr<CComponentNode> CopyToNew() const;

  // Revision stamp and copies: the stamp is the earliest revision under
  // which the component was stamped (0: not under revision control).
  uint16_t GetRevisionNumber() const { return startRevision_; }
  int SetRevisionNumber(uint16_t n);
  // Takes the component out of revision control (a copy starts unlocked).
  void ClearRevisionNumber() { startRevision_ = 0; }
  int SaveRevision(uint16_t n);
  CComponentNode *GetRevision(uint16_t n) const;
  int HasRevision(uint16_t n) const;
  // The copy filed under the smallest number above n; null when none.
  CComponentNode *FindRevisionAfter(uint16_t n) const;
  int DiscardRevisionsFrom(uint16_t n);
  void DeleteRevisions() { revisions_.reset(); }
  int GetRevisionCount() const { return revisions_ ? static_cast<int>(revisions_->size()) : 0; }
  // Files a copy read from a file under n (its key becomes n), replacing a
  // copy filed there; 0 for null.
  int FileRevision(uint16_t n, std::unique_ptr<CComponentNode> copy);
  // The copies in ascending revision order.
  std::vector<const CComponentNode *> RevisionCopies() const;

 protected:
  int kind_;

 private:
  uint32_t signature_ = kSignature;
  uint16_t startRevision_ = 0;
  int creationType_;
  int formView_;
  std::string name_;
  std::string moduleName_;
  std::string oidText_;
  std::string commentAbove_;
  std::string commentBelow_;
  EngineOid oid_;
  int subId_ = -1;
  std::unique_ptr<std::map<uint16_t, std::unique_ptr<CComponentNode>>> revisions_;
  uint8_t flags_ = 0;
  uint16_t key_ = 0;
};

// Whether p is a component (not null, signature intact).
inline bool IsValidComponent(const CComponentNode *p) {
  return p != nullptr && p->GetSignature() == CComponentNode::kSignature;
}

// The MIB tree root: the module being edited and its SMI version.
class CArborComponent : public CComponentNode {
 public:
  CArborComponent(int kind, int creationType, int formView) : CComponentNode(kind, creationType, formView) {}
  int GetSmiVersion() const { return smiVersion_; }
  void SetSmiVersion(int version) { smiVersion_ = version; }
  int CopyTo(CComponentNode &target) const override;

 private:
  int smiVersion_ = kSmiNotSet;
};

}  // namespace forge
