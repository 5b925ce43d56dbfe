// The built-in base types of each SMI version.
#include "forgemodel/TypeList.h"

#include "forgemodel/ComponentKinds.h"

namespace forge {

int BaseTypeCount(int smiVersion) {
  // The lengths of the lists below, without building them: the checks and
  // the writer ask for every syntax they meet.
  return smiVersion == kSmiV2 ? 12 : smiVersion == kSmiV1 ? 9 : 0;
}

TypeList BaseTypeList(int smiVersion) {
  if (smiVersion == kSmiV2) {
    return {{"INTEGER", kTypeInteger},
            {"Integer32", kTypeInteger32},
            {"Unsigned32", kTypeUnsigned32},
            {"OCTET STRING", kTypeOctetString},
            {"OBJECT IDENTIFIER", kTypeObjectIdentifier},
            {"Gauge32", kTypeGauge32},
            {"Counter32", kTypeCounter32},
            {"Counter64", kTypeCounter64},
            {"TimeTicks", kTypeTimeTicks},
            {"IpAddress", kTypeIpAddress},
            {"Opaque", kTypeOpaque},
            {"BITS", kTypeBits}};
  }
  if (smiVersion == kSmiV1) {
    return {{"INTEGER", kTypeInteger},
            {"OCTET STRING", kTypeOctetString},
            {"OBJECT IDENTIFIER", kTypeObjectIdentifier},
            {"Gauge", kTypeGauge},
            {"Counter", kTypeCounter},
            {"TimeTicks", kTypeTimeTicks},
            {"IpAddress", kTypeIpAddress},
            {"NetworkAddress", kTypeNetworkAddress},
            {"Opaque", kTypeOpaque}};
  }
  return {};
}

int FindTypeIndex(const TypeList &list, const std::string &name) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace forge
