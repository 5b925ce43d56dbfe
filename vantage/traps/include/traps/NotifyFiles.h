// The notification console's files: the notification log (".dvfx"), the
// variable-bindings file (".mvbx", one notification) and the operations
// file (".mofx", notifications as jobs). Files are written to a temporary
// file beside the target and renamed, readable by their owner only (they
// carry communities); a notification that cannot be written fails the save.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "conduit/conduit.h"
#include "traps/NotifyTabDataDescriptor.h"
#include "traps/SnmpMessage.h"

// The file kinds the save command writes.
enum class TNotifyFileKind { None, Dvfx, Mvbx, Mofx };

// "inform", "v1_trap", "trap" or "unknown".
[[nodiscard]] std::string NotificationOperationText(const TSnmpMessage &message);

// The kind for a chosen name: its extension without regard to case; a name
// without an extension takes the chosen filter's (1 dvfx, 2 mvbx, 3 mofx)
// and gets it appended.
[[nodiscard]] TNotifyFileKind ChooseSaveKind(std::string *fileName, int filterIndex);

// The name of index n of a same-prefix save: traps.mvbx -> traps_1.mvbx.
[[nodiscard]] std::string MvbxIndexedName(const std::string &fileName, int index);

// The writers; false (and the old file kept) when anything cannot be written.
[[nodiscard]] bool WriteNotificationLog(const std::string &fileName,
                                        const std::vector<TSnmpMessage *> &messages);
[[nodiscard]] bool WriteVariableBindingsFile(const std::string &fileName, TSnmpMessage &message);
[[nodiscard]] bool WriteOperationsFile(const std::string &fileName,
                                       const std::vector<TSnmpMessage *> &messages);

// The readers: true when the envelope was valid; what was read is appended.
[[nodiscard]] bool LoadFileXmlDvfx(const std::string &fileName, TSnmpMessageList &list);
[[nodiscard]] bool LoadFileXmlMvbx(const std::string &fileName, TSnmpMessageList &list,
                                   HSNMP_SESSION session);
// Reads by extension (".mvbx" without regard to case, else a log).
[[nodiscard]] bool LoadNotificationFile(const std::string &fileName, TSnmpMessageList &list,
                                        HSNMP_SESSION session);

// The descriptor of a file tab for the list read from the file.
[[nodiscard]] std::unique_ptr<TNotifyTabDataDescriptor> MakeFileTabDescriptor(const std::string &fileName,
                                                                              TSnmpMessageList list);
