// Placement of a component read from a document file, shared by the XML and
// the older binary reader.
#pragma once

#include <memory>

#include "forgemodel/ForgeDocument.h"

namespace forge {

// Places the component by its kind and indent relative to *current (the
// item placed last); a component the indent gives no parent goes under the
// "MIB Tree" root. Answers the new item or kNoItem when the tree refuses.
ItemId PlaceLoadedComponent(CForgeDoc &document, std::unique_ptr<CComponentNode> component, ItemId *current,
                            bool *unlinkedPlaced, int indent);

// After a load: the counter of default names continues from the number of
// nodes the document holds.
void FinishLoadedCounts(CForgeDoc &document);

}  // namespace forge
