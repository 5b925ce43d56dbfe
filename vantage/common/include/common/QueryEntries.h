// The query-entry lists of the info window: what to poll (single objects,
// subtrees, ranges, tables walked along index values), and the standard set
// a new info window starts from.
#pragma once

#include <string>
#include <vector>

#include "common/StaticTypes.h"

// A plain list of pointers owned by its window. Only entries that carry the
// query-entry signature are touched by the routines below; other pointers
// are left alone.
using TQueryEntryList = std::vector<void *>;

// Appends an entry of the kind (kQuery*). Subtree and table kinds stop at
// the first OID after the start's subtree; ranges (and index ranges) take
// the given stop OID. Table kinds keep the prefix and their own copy of the
// index values. False when memory cannot be had.
bool AddQueryEntry(TQueryEntryList &list, const smiOID *startOid, const smiOID *stopOid, DWORD kind,
                   const std::string &indexPrefix, const TStringList *indexes);
// Whether a typed OID text is one: empty (no OID), or decimal numbers of
// 32 bits separated by single dots that the engine parses.
bool IsQueryOidText(const std::string &text);
// As AddQueryEntry after parsing the texts (an empty text is an empty OID);
// false when a text is not an OID.
bool AddQueryEntryFromText(TQueryEntryList &list, const std::string &startOid, const std::string &stopOid,
                           DWORD kind, const std::string &indexPrefix, const TStringList *indexes);
// Frees every valid entry and empties the list; true.
bool ClearQueryEntryList(TQueryEntryList &list);
// Rebuilds destination from the source's valid entries; the result of the
// last add, false when the source has none.
bool CopyQueryEntryList(TQueryEntryList &destination, const TQueryEntryList &source);
// The system group, ifNumber.0 and the ifDescr, ifAdminStatus, ifInOctets
// and ifOutOctets columns; true.
bool AddStandardQueryEntries(TQueryEntryList &list);

// The entry a list pointer holds, or null when it is not a valid entry.
PQueryEntry AsQueryEntry(void *pointer);
