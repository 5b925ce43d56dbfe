// TSimpleMib: what the MIB database knows about one node (or one element of
// a node's lists) as display text: single attributes as words and numbers,
// and lists as numbered lines. Nothing is cached; every call asks the
// database. After a failure, LastError() holds 202 when no handle was given,
// else the database's code. User-interface thread only.
#pragma once

#include <string>

#include "common/StringList.h"
#include "vault/vault.h"

// Passes answers out through reference parameters and uses the bool result for success, so an
// empty text or a zero stays distinct from a failed read. The list walkers share one private walk
// that takes a pointer to a row reader, and a row reader turns one list element into lines of
// text. The error code and the node being walked are kept in the object, so calls on one instance
// share them and must not overlap. Apart from LastError() the member functions are not const, so a
// const instance can answer nothing but the last error.
class TSimpleMib {
 public:
  // One slot serves the whole object, so read it straight after the failed call, before another
  // call on the same instance can replace it.
  [[nodiscard]] DWORD LastError() const { return m_dwLastError; }

  // ---- core readers (a non-zero list element wins over the node) ----------
  bool GetNodeString(hVltNode hNode, int nInfo, std::string &sText, hVltList hListElement = nullptr);
  // The number comes back by reference because zero can be a real value; test the result before
  // using nInt.
  bool GetNodeInt(hVltNode hNode, int nInfo, int &nInt, hVltList hListElement = nullptr);
  // Unlike the two readers above it takes no list element, so an OID is read from a node and not
  // from an entry of its lists.
  bool GetNodeOid(hVltNode hNode, int nInfo, std::string &sText);

  // ---- list walkers: nType is the list type the first element must have --
  bool GetNodeSequencesList(hVltNode hNode, int nInfo, int nType, TStringList &sTextList);
  bool GetNodeIndexesList(hVltNode hNode, int nInfo, int nType, TStringList &sTextList);
  bool GetNodeAugmentsList(hVltNode hNode, int nInfo, int nType, TStringList &sTextList);
  // The walkers from here differ in the row they print and not in how they are called: nInfo
  // selects the list and nType guards against reading elements of another kind.
  bool GetNodeObjectsList(hVltNode hNode, int nInfo, int nType, TStringList &sTextList);
  bool GetNodeNotificationsList(hVltNode hNode, int nInfo, int nType, TStringList &sTextList);
  bool GetNodeVariablesList(hVltNode hNode, int nInfo, int nType, TStringList &sTextList);
  bool GetNodeMcModulesList(hVltNode hNode, int nInfo, int nType, TStringList &sTextList);
  bool GetNodeAcModulesList(hVltNode hNode, int nInfo, int nType, TStringList &sTextList);
  // These read the list under a MODULE clause or a variation (an element).
  bool GetNodeMcMandatoryGroupsList(hVltList hNode, int nInfo, int nType, TStringList &sTextList);
  bool GetNodeAcIncludesList(hVltList hNode, int nInfo, int nType, TStringList &sTextList);
  bool GetNodeAcVariationsList(hVltList hNode, int nInfo, int nType, TStringList &sTextList);
  // Fills two lists in one walk. Pass two different objects, since both are plain references and
  // nothing in the signature keeps them apart.
  bool GetNodeMcComponentsList(hVltList hNode, int nInfo, int nType, TStringList &sTextList,
                               TStringList &sTextList1);
  // The element has no default here, so a caller reading the node's own list must write nullptr;
  // the printers further down supply that default.
  bool GetNodeSizeList(hVltNode hNode, int nInfo, int nType, TStringList &sTextList,
                       hVltList hListElementNode);
  bool GetNodeValueList(hVltNode hNode, int nInfo, int nType, TStringList &sTextList,
                        hVltList hListElementNode);
  bool GetNodeDefValsList(hVltNode hNode, int nInfo, int nType, TStringList &sTextList,
                          hVltList hListElementNode);
  bool GetNodeCreationsList(hVltNode hNode, int nInfo, int nType, TStringList &sTextList,
                            hVltList hListElementNode);
  bool GetNodeRevisionsList(hVltNode hNode, int nInfo, int nType, TStringList &sTextList,
                            TStringList &sTextList1);

  // ---- printers ------------------------------------------------------------
  bool PrintNodeName(hVltNode hNode, std::string &sText);
  bool PrintNodeType(hVltNode hNode, std::string &sText);
  bool PrintNodeOid(hVltNode hNode, std::string &sText);
  bool PrintNodeFullPath(hVltNode hNode, std::string &sText);
  bool PrintNodeFullPathList(hVltNode hNode, std::string &sText, TStringList &sTextList);
  bool PrintNodeModule(hVltNode hNode, std::string &sText);
  bool PrintNodeMaxAccess(hVltNode hNode, std::string &sText);
  bool PrintNodeMaxAccessUnixFormat(hVltNode hNode, std::string &sText);
  bool PrintNodeDisplayHint(hVltNode hNode, std::string &sText);
  bool PrintNodeOrganization(hVltNode hNode, std::string &sText);
  bool PrintNodeContactInfo(hVltNode hNode, std::string &sText);
  bool PrintNodeProductRelease(hVltNode hNode, std::string &sText);
  bool PrintNodeUnits(hVltNode hNode, std::string &sText);
  bool PrintNodeReference(hVltNode hNode, std::string &sText);
  // The parameter is called hNode but its type is a list handle: pass the element of a module
  // list, not the node that owns the list.
  bool PrintNodeMcGroup(hVltList hNode, std::string &sText);
  bool PrintNodeTrapNumber(hVltNode hNode, std::string &sText);
  bool PrintNodeTrapEnterprise(hVltNode hNode, std::string &sText);

  // These four access printers have no default for the element, which makes the caller state
  // whether the node's own access or that of a list entry is wanted.
  bool PrintNodeMinAccess(hVltNode hNode, std::string &sText, hVltList hListElement);
  bool PrintNodeAccess(hVltNode hNode, std::string &sText, hVltList hListElement);
  bool PrintNodeMinAccessUnixFormat(hVltNode hNode, std::string &sText, hVltList hListElement);
  bool PrintNodeAccessUnixFormat(hVltNode hNode, std::string &sText, hVltList hListElement);
  bool PrintNodeDescription(hVltNode hNode, std::string &sText, hVltList hListElement = nullptr);
  bool PrintNodeComment(hVltNode hNode, std::string &sText, hVltList hListElement = nullptr);

  // To give nOverrideInfo, the element before it must be written out as well, even when it is
  // nullptr, because C++ fills defaults from the right.
  bool PrintNodeNumericalSyntax(hVltNode hNode, std::string &sText, hVltList hListElement = nullptr,
                                int nOverrideInfo = 0);
  bool PrintNodeBaseSyntax(hVltNode hNode, std::string &sText, hVltList hListElement = nullptr,
                           int nOverrideInfo = 0);
  bool PrintNodeComposedSyntax(hVltNode hNode, std::string &sText, hVltList hListElement = nullptr,
                               int nOverrideInfo = 0);

  bool PrintNodeAccessCommon(hVltNode hNode, int nInfo, std::string &sText, hVltList hListElement);
  bool PrintNodeAccessCommonUnixFormat(hVltNode hNode, int nInfo, std::string &sText, hVltList hListElement);

  // The warning flag travels beside the word, so a caller can pick a colour without comparing the
  // text with status names.
  bool PrintNodeStatus(hVltNode hNode, std::string &sText, bool &bWarningColor);
  // bGoodEncoding is reported apart from the return value, so a time text that was read but is not
  // in a known form can be told from a failed read.
  bool PrintNodeLastUpdated(hVltNode hNode, std::string &sText, bool &bGoodEncoding);

  bool PrintNodeSequences(hVltNode hNode, TStringList &sTextList);
  bool PrintNodeIndexes(hVltNode hNode, TStringList &sTextList);
  bool PrintNodeAugments(hVltNode hNode, TStringList &sTextList);
  bool PrintNodeObjects(hVltNode hNode, TStringList &sTextList);
  bool PrintNodeNotifications(hVltNode hNode, TStringList &sTextList);
  bool PrintNodeMcModules(hVltNode hNode, TStringList &sTextList);
  // Takes an element of the compliance's module list; walk that list first and call this for the
  // element in hand.
  bool PrintNodeMcMandatoryGroups(hVltList hNode, TStringList &sTextList);
  bool PrintNodeAcModules(hVltNode hNode, TStringList &sTextList);
  bool PrintNodeAcIncludes(hVltList hNode, TStringList &sTextList);
  bool PrintNodeAcVariations(hVltList hNode, TStringList &sTextList);
  bool PrintNodeVariables(hVltNode hNode, TStringList &sTextList);

  bool PrintNodeSyntaxSizes(hVltNode hNode, TStringList &sTextList, hVltList hListElement = nullptr);
  bool PrintNodeSyntaxValues(hVltNode hNode, TStringList &sTextList, hVltList hListElement = nullptr);
  bool PrintNodeWriteSyntaxSizes(hVltNode hNode, TStringList &sTextList, hVltList hListElement = nullptr);
  bool PrintNodeWriteSyntaxVals(hVltNode hNode, TStringList &sTextList, hVltList hListElement = nullptr);
  bool PrintNodeCreations(hVltNode hNode, TStringList &sTextList, hVltList hListElement = nullptr);
  bool PrintNodeDefVals(hVltNode hNode, TStringList &sTextList, hVltList hListElementNode = nullptr);

  // The two lists are filled by the same walk, so take both from one call and do not mix lists of
  // different nodes.
  bool PrintNodeRevisions(hVltNode hNode, TStringList &sTextList, TStringList &sTextList1);
  bool PrintNodeMcComponents(hVltList hNode, TStringList &sTextList, TStringList &sTextList1);

 private:
  // One list element's line(s); false when a read fails.
  using TRowReader = bool (TSimpleMib::*)(hVltList element, int number, bool isSigned, TStringList &list,
                                          TStringList *list1);
  // readSignedness concerns the isSigned argument of the rows. It matters for numbers with the top
  // bit set: the 32 bits 0xFFFFFFFF read as -1 when signed and as 4294967295 when unsigned.
  bool WalkList(hVltNode node, hVltList element, int listCode, int listType, bool readSignedness,
                TStringList &list, TStringList *list1, TRowReader row);
  bool ElementString(hVltList element, int item, std::string &text);
  bool ElementInt(hVltList element, int item, LONG &value);
  // word is a plain function pointer of the form shared by the word functions declared below the
  // class, so an integer attribute needs a table of words and no printer logic of its own.
  bool PrintNodeIntWord(hVltNode hNode, int nInfo, hVltList hListElement, const char *(*word)(int),
                        std::string &sText);

  // The row readers share this one signature because WalkList calls them through TRowReader. A row
  // with no use for the number, the sign or the second list still has to accept them.
  bool SizeRow(hVltList element, int number, bool isSigned, TStringList &list, TStringList *list1);
  bool ValueRow(hVltList element, int number, bool isSigned, TStringList &list, TStringList *list1);
  bool SequenceRow(hVltList element, int number, bool isSigned, TStringList &list, TStringList *list1);
  bool IndexRow(hVltList element, int number, bool isSigned, TStringList &list, TStringList *list1);
  bool NameRow(hVltList element, int number, bool isSigned, TStringList &list, TStringList *list1);
  bool DefValRow(hVltList element, int number, bool isSigned, TStringList &list, TStringList *list1);
  bool RevisionRow(hVltList element, int number, bool isSigned, TStringList &list, TStringList *list1);
  bool ModuleRow(hVltList element, int number, bool isSigned, TStringList &list, TStringList *list1);
  bool VariationRow(hVltList element, int number, bool isSigned, TStringList &list, TStringList *list1);
  bool ComponentRow(hVltList element, int number, bool isSigned, TStringList &list, TStringList *list1);

  DWORD m_dwLastError = 0;
  // A row reader is handed the element but not the node, so this member is how it can reach the
  // node.
  hVltNode walkNode_ = nullptr;  // the node whose list is walked (none for an element's list)
};

// The words of the integer printers (the last row's text outside the tables).
const char *ConstructWord(int code);
// Keep the form "const char * from int" for these functions, since PrintNodeIntWord accepts no
// other.
const char *NumericalSyntaxWord(int code);
const char *StatusWord(int code);
const char *AccessWord(int code);
const char *AccessUnixWord(int code);
// The lower-case syntax word of sequence lines.
const char *SequenceSyntaxWord(int code);

// A UTC time text (YYMMDDHHMMZ or YYYYMMDDHHMMZ) as the date in the user's
// short date format, " at HH:MM GMT (input)"; any other input unchanged
// with bGoodEncoded false.
std::string ConvertUtcToHumanReadable(const std::string &sInputText, bool &bGoodEncoded);
// A field of up to 5 digits within [nLimitMin, nLimitMax].
bool ConvertUtcField(int &nField, std::string_view pString, int nLimitMin, int nLimitMax);
