// Placement of a component read from a document file, shared by the XML and
// the older binary reader.
#pragma once

#include <memory>

#include "forgemodel/ForgeDocument.h"

namespace forge {

// Places the component by its kind and indent relative to *current (the
// item placed last); answers the new item or kNoItem when the tree refuses.
ItemId PlaceLoadedComponent(CForgeDoc &document, std::unique_ptr<CComponentNode> component, ItemId *current,
                            bool *unlinkedPlaced, int indent, bool topLevelFallback);

}  // namespace forge
