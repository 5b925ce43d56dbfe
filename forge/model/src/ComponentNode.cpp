// The component base: accessors, OID handling, comparison, copy and the
// revision copies.
#include "forgemodel/ComponentNode.h"

#include <algorithm>
#include <string>

#include "forgemodel/ComponentFactory.h"
#include "forgemodel/Text.h"

namespace forge {

// Holds what components have in common: name, comments, OID, flags and the copies kept for
// revisions. The OID exists as text, as arcs and as a sub-identifier, and the setters here keep
// the three in step. CopyToNew has the factory create an object of the same kind and fills it
// through the virtual CopyTo; SaveRevision files such copies by revision number. While
// startRevision_ is 0 no revision number has been set, and SaveRevision, HasRevision and
// DiscardRevisionsFrom return 0.
CComponentNode::CComponentNode(int kind, int creationType, int formView)
    : kind_(kind),
      creationType_(creationType),
      formView_(formView == kFormViewFromKind ? FormViewOfKind(kind) : formView) {}

CComponentNode::~CComponentNode() = default;

int CComponentNode::SetName(const char *name) {
  return SetText(name_, name);
}
int CComponentNode::SetModuleName(const char *name) {
  return SetText(moduleName_, name);
}
const char *CComponentNode::GetModuleName() const {
  return TextOrNull(moduleName_);
}
int CComponentNode::SetCommentAbove(const char *text) {
  return SetText(commentAbove_, text);
}
const char *CComponentNode::GetCommentAbove() const {
  return TextOrNull(commentAbove_);
}
int CComponentNode::SetCommentBelow(const char *text) {
  return SetText(commentBelow_, text);
}
const char *CComponentNode::GetCommentBelow() const {
  return TextOrNull(commentBelow_);
}
const char *CComponentNode::GetOidString() const {
  return TextOrNull(oidText_);
}

void CComponentNode::SetUnlinked(bool unlinked) {
  flags_ =
      unlinked ? static_cast<uint8_t>(flags_ | kFlagUnlinked) : static_cast<uint8_t>(flags_ & ~kFlagUnlinked);
}

int CComponentNode::SetOidString(const char *text) {
  if (text == nullptr) return 0;
  oidText_ = text;
  if (oidText_.empty()) return 0;
  if (!OidFromString(text, oid_.Reset())) return 0;
  // Set only once the text has parsed: 1.3.6 gives the sub-identifier 6.
  subId_ = static_cast<int>(oid_.LastArc());
  return 1;
}

int CComponentNode::SetOid(const smiOID *oid) {
  if (oid == nullptr || oid->len == 0 || oid->ptr == nullptr) return 0;
  if (!oid_.CopyFrom(*oid)) return 0;
  std::string text = OidToText(oid_.Get());
  if (!text.empty()) {
    oidText_ = text;
    subId_ = static_cast<int>(oid_.LastArc());
  }
  return 1;
}

int CComponentNode::BuildOid(const CComponentNode *parent, int arc) {
  oid_.Release();
  // An arc of -1 keeps the present sub-identifier, which rebuilds the OID under another parent.
  // With a parent at 1.3.6 and arc 4 the text becomes 1.3.6.4.
  if (arc != -1) subId_ = arc;
  // An arc is unsigned 32-bit: one above 2^31 - 1 is kept in the signed
  // sub-identifier, and its text must not come out negative.
  const std::string arcText = std::to_string(static_cast<uint32_t>(subId_));
  oidText_ = parent != nullptr ? parent->oidText_ + "." + arcText : arcText;
  OidFromString(oidText_.c_str(), oid_.Reset());
  return 1;
}

CComponentNode::OidState CComponentNode::SaveOidState() const {
  OidState state;
  state.text = oidText_;
  if (!oid_.Empty()) state.oid.CopyFrom(oid_.Get());
  state.subId = subId_;
  // The flags travel with the OID, so a restore also brings back the unlinked mark.
  state.flags = flags_;
  return state;
}

void CComponentNode::RestoreOidState(OidState state) {
  oidText_ = std::move(state.text);
  oid_ = std::move(state.oid);
  subId_ = state.subId;
  flags_ = state.flags;
}

int CComponentNode::IsDifferent(const CComponentNode *other) const {
  if (other == nullptr) return 0;
  // Module name, flags and revision data are not compared, so components that differ only there
  // count as equal.
  if (kind_ != other->kind_ || creationType_ != other->creationType_ || subId_ != other->subId_ ||
      name_ != other->name_ || commentAbove_ != other->commentAbove_ ||
      commentBelow_ != other->commentBelow_) {
    return 1;
  }
  if (oid_.Count() != other->oid_.Count()) return 1;
  // The counts are equal by now, so if one OID is empty both are.
  if (oid_.Empty() || other->oid_.Empty()) return 0;
  // Compared arc by arc over the whole length (the engine's comparison
  // takes at most 127 arcs, which would call long equal OIDs different).
  return std::equal(oid_.Arcs(), oid_.Arcs() + oid_.Count(), other->oid_.Arcs()) ? 0 : 1;
}

// The target keeps its own kind and form view, and the saved revision copies are not passed on.
int CComponentNode::CopyTo(CComponentNode &target) const {
  target.name_ = name_;
  if (!oid_.Empty()) target.SetOid(&oid_.Get());
  target.creationType_ = creationType_;
  // Must follow SetOid, which derives the sub-identifier from the last arc; the source's own value
  // has to win.
  target.subId_ = subId_;
  target.moduleName_ = moduleName_;
  target.commentAbove_ = commentAbove_;
  target.commentBelow_ = commentBelow_;
  // Not a plain assignment: a 0 is ignored, and a lower number already in the target stays.
  target.SetRevisionNumber(startRevision_);
  target.flags_ = flags_;
  return 1;
}

std::unique_ptr<CComponentNode> CComponentNode::CopyToNew() const {
  std::unique_ptr<CComponentNode> target = CreateComponent(kind_, creationType_, formView_);
  if (!target || !CopyTo(*target)) return nullptr;
  return target;
}

int CComponentNode::SetRevisionNumber(uint16_t n) {
  if (n == 0) return 0;
  // The lowest number given wins: 5 and then 3 leaves 3, and a later 7 changes nothing.
  startRevision_ = startRevision_ == 0 ? n : std::min(startRevision_, n);
  return 1;
}

int CComponentNode::SaveRevision(uint16_t n) {
  if (startRevision_ == 0) return 0;
  if (!revisions_) revisions_ = std::make_unique<std::map<uint16_t, std::unique_ptr<CComponentNode>>>();
  if (revisions_->count(n) != 0) return 1;  // the state first saved for a revision wins
  std::unique_ptr<CComponentNode> copy = CopyToNew();
  if (!copy) return 0;
  copy->key_ = n;
  (*revisions_)[n] = std::move(copy);
  return 1;
}

CComponentNode *CComponentNode::GetRevision(uint16_t n) const {
  if (n == 0 || !revisions_) return nullptr;
  auto it = revisions_->find(n);
  return it == revisions_->end() ? nullptr : it->second.get();
}

int CComponentNode::HasRevision(uint16_t n) const {
  if (startRevision_ == 0) return 0;
  return GetRevision(n) != nullptr ? 1 : 0;
}

CComponentNode *CComponentNode::FindRevisionAfter(uint16_t n) const {
  if (n == 0 || !revisions_) return nullptr;
  // Strictly after n: with copies for 2 and 5, n = 2 gives the copy of 5 and n = 5 gives null.
  auto it = revisions_->upper_bound(n);
  return it == revisions_->end() ? nullptr : it->second.get();
}

// Unlike SaveRevision, this replaces a copy already filed under n. Ownership passes in either
// case, so a refused copy is destroyed.
int CComponentNode::FileRevision(uint16_t n, std::unique_ptr<CComponentNode> copy) {
  if (!IsValidComponent(copy.get())) return 0;
  if (!revisions_) revisions_ = std::make_unique<std::map<uint16_t, std::unique_ptr<CComponentNode>>>();
  copy->key_ = n;
  (*revisions_)[n] = std::move(copy);
  return 1;
}

// The pointers are lent, in rising order of revision number.
std::vector<const CComponentNode *> CComponentNode::RevisionCopies() const {
  std::vector<const CComponentNode *> copies;
  if (revisions_)
    for (const auto &[n, copy] : *revisions_) copies.push_back(copy.get());
  return copies;
}

int CComponentNode::DiscardRevisionsFrom(uint16_t n) {
  if (n == 0 || startRevision_ == 0) return 0;
  // Back to 0, so that SetRevisionNumber can later start from a higher number. With n = 4 and
  // copies for 2, 4 and 6, only the copy of 2 remains.
  if (startRevision_ >= n) startRevision_ = 0;
  if (revisions_) revisions_->erase(revisions_->lower_bound(n), revisions_->end());
  return 1;
}

int CArborComponent::CopyTo(CComponentNode &target) const {
  // The SMI version exists only in the root class, so another target is refused before the base
  // copy touches it.
  auto *root = dynamic_cast<CArborComponent *>(&target);
  if (root == nullptr || !CComponentNode::CopyTo(target)) return 0;
  root->smiVersion_ = smiVersion_;
  return 1;
}

}  // namespace forge
