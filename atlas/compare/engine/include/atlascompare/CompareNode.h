// The node comparison of two compiled modules: the result codes, the compare
// object of each construct kind, and the ignore list they consult. One object
// per kind serves every pair of a comparison, one pair at a time.
#pragma once

#include <string>
#include <vector>

#include "vault/vault.h"

namespace atlas {

// Result of comparing one pair: 0 match, 1/2 orphan, else the first
// attribute that differs.
enum CompareCode : int {
  CMP_MATCH = 0,
  CMP_LEFT_MISSING = 1,
  CMP_RIGHT_MISSING = 2,
  CMP_NAME = 3,
  CMP_DESCRIPTION = 4,
  CMP_STATUS = 5,
  CMP_ACCESS = 6,
  CMP_REFERENCE = 7,
  CMP_INDEX = 8,
  CMP_UNITS = 9,
  CMP_LAST_UPDATED = 10,
  CMP_ORGANIZATION = 11,
  CMP_CONTACT = 12,
  CMP_REVISIONS = 13,
  CMP_PRODUCT_RELEASE = 14,
  CMP_SYNTAX_TYPE = 15,
  CMP_SYNTAX_SIZES = 16,
  CMP_NAMED_NUMBERS = 17,
  CMP_DISPLAY_HINT = 19,
  CMP_VARIABLES = 23,
  CMP_ENTERPRISE = 24,
  CMP_TRAP_NUMBER = 25,
  CMP_OBJECTS = 26,
  CMP_COMPLIANCE_MODULES = 27,
  CMP_WRITE_SIZES = 28,
  CMP_WRITE_NAMED_NUMBERS = 29,
  CMP_SUPPORTED_MODULES = 30,
  CMP_SYNTAX_TEXT = 31,
  CMP_SEQUENCE = 32,
  CMP_DEFVAL = 33,
  CMP_AUGMENTS = 34,
  CMP_BASE_SYNTAX = 35,
  CMP_NOTIFICATIONS = 36,
  CMP_CONSTRUCT = 37,
};

// Detail modes of the difference details.
enum DetailsMode : int { DETAILS_ALL = 0, DETAILS_DIFFERENCES = 1, DETAILS_MATCHING = 3 };

// A byte list of result codes to treat as no difference.
using IgnoreList = std::vector<unsigned char>;

class CNode {
 public:
  CNode() = default;
  virtual ~CNode();
  CNode(const CNode &) = delete;
  CNode &operator=(const CNode &) = delete;

  // Compares the pair at NODE's position into CODE. Kinds placed in the OID
  // tree look the pair up themselves; the others compare m_leftNode and
  // m_rightNode as the caller set them.
  virtual int Compare(hVltNode node, int &code, int lookUp);
  // Appends the details of LEFT against RIGHT to the two RTF bodies.
  virtual int WriteRtfDetails(hVltNode left, hVltNode right, std::string &leftText, std::string &rightText,
                              int mode, int &code);

  bool SetModuleNames(const char *left, const char *right);
  void SetIgnoreList(const IgnoreList *list) { m_ignoreList = list; }
  bool IsIgnored(int code) const;
  void FindModuleNodes(hVltNode node, hVltNode &left, hVltNode &right) const;

  const std::string *LeftModule() const { return m_leftModule; }
  const std::string *RightModule() const { return m_rightModule; }

  std::string *m_leftModule = nullptr;
  std::string *m_rightModule = nullptr;
  hVltNode m_leftNode = nullptr;
  hVltNode m_rightNode = nullptr;
  const IgnoreList *m_ignoreList = nullptr;

 protected:
  // The step every comparison begins with: look-up, orphans, name, kind.
  // True when the comparison may go on (CODE is then 0).
  bool BaseStep(hVltNode node, int &code, int lookUp);
  // Runs the base step and then the codes of CODES in order, skipping the
  // ignored ones; the first difference wins.
  int CompareCodes(hVltNode node, int &code, int lookUp, const std::vector<int> &codes);
};

class CNodeModuleIdentity : public CNode {
 public:
  int Compare(hVltNode node, int &code, int lookUp) override;
  int WriteRtfDetails(hVltNode left, hVltNode right, std::string &leftText, std::string &rightText, int mode,
                      int &code) override;
};
class CNodeObjectIdentity : public CNode {
 public:
  int Compare(hVltNode node, int &code, int lookUp) override;
  int WriteRtfDetails(hVltNode left, hVltNode right, std::string &leftText, std::string &rightText, int mode,
                      int &code) override;
};
class CNodeObjectType : public CNode {
 public:
  int Compare(hVltNode node, int &code, int lookUp) override;
  int WriteRtfDetails(hVltNode left, hVltNode right, std::string &leftText, std::string &rightText, int mode,
                      int &code) override;
};
class CNodeNotificationType : public CNode {
 public:
  int Compare(hVltNode node, int &code, int lookUp) override;
  int WriteRtfDetails(hVltNode left, hVltNode right, std::string &leftText, std::string &rightText, int mode,
                      int &code) override;
};
class CNodeObjectGroup : public CNode {
 public:
  int Compare(hVltNode node, int &code, int lookUp) override;
  int WriteRtfDetails(hVltNode left, hVltNode right, std::string &leftText, std::string &rightText, int mode,
                      int &code) override;
};
class CNodeModuleCompliance : public CNode {
 public:
  int Compare(hVltNode node, int &code, int lookUp) override;
  int WriteRtfDetails(hVltNode left, hVltNode right, std::string &leftText, std::string &rightText, int mode,
                      int &code) override;
};
class CNodeAgentCapabilities : public CNode {
 public:
  int Compare(hVltNode node, int &code, int lookUp) override;
  int WriteRtfDetails(hVltNode left, hVltNode right, std::string &leftText, std::string &rightText, int mode,
                      int &code) override;
};
class CNodeObjectIdentifier : public CNode {
 public:
  int Compare(hVltNode node, int &code, int lookUp) override;
  int WriteRtfDetails(hVltNode left, hVltNode right, std::string &leftText, std::string &rightText, int mode,
                      int &code) override;
};
class CNodeTrapType : public CNode {
 public:
  int Compare(hVltNode node, int &code, int lookUp) override;
  int WriteRtfDetails(hVltNode left, hVltNode right, std::string &leftText, std::string &rightText, int mode,
                      int &code) override;
};
class CNodeNotificationGroup : public CNode {
 public:
  int Compare(hVltNode node, int &code, int lookUp) override;
  int WriteRtfDetails(hVltNode left, hVltNode right, std::string &leftText, std::string &rightText, int mode,
                      int &code) override;
};
class CNodeTextualConvention : public CNode {
 public:
  int Compare(hVltNode node, int &code, int lookUp) override;
  int WriteRtfDetails(hVltNode left, hVltNode right, std::string &leftText, std::string &rightText, int mode,
                      int &code) override;
};
class CNodeTypeAssignment : public CNode {
 public:
  int Compare(hVltNode node, int &code, int lookUp) override;
  int WriteRtfDetails(hVltNode left, hVltNode right, std::string &leftText, std::string &rightText, int mode,
                      int &code) override;
};

// Compares one attribute of the pair (LEFT, RIGHT) by its result code, under
// the presence rule: true when the attribute is equal on both sides.
bool AttributeEqual(int code, hVltNode left, hVltNode right);

}  // namespace atlas
