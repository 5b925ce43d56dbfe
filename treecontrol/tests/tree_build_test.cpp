// Building the tree: placeholders, the draw types, both layouts, the lists
// of traps, textual conventions and type assignments, and item values.
#include "arbor_fixture.h"

namespace {

using namespace arbortest;
using kx::qt::kTreeNone;
using kx::qt::kTreeRoot;
using kx::qt::TreeItem;

QStringList TopTexts(CArborView &view) {
  return ChildTexts(ModelOf(view), kTreeRoot);
}

// Looks at top-level items only, because a text such as "MIB Tree" is a root in the complete tree
// but a child of the module item in the per-module layout. Returns kTreeNone when no root has the
// text.
TreeItem Top(CArborView &view, const QString &text) {
  for (TreeItem c = ModelOf(view).FirstChild(kTreeRoot); c != kTreeNone; c = ModelOf(view).NextSibling(c))
    if (ModelOf(view).Item(c)->text == text) return c;
  return kTreeNone;
}

TEST(TreeBuild, NoModuleShowsPlaceholdersWithTheCrossOverlay) {
  auto view = MakeView(1);
  // False reports that there was no module to show; the roots and their placeholders are built all
  // the same.
  EXPECT_FALSE(view->UpdateTv());
  EXPECT_EQ(TopTexts(*view),
            (QStringList{"MIB Tree", "SNMPv1 Traps", "Textual Conventions", "Type Assignments"}));
  // Each placeholder carries an image of the kind its root lists: 4 is also the image of
  // arborScalar and 26 that of a trap in the tests below.
  const struct {
    const char *root;
    int image;
  } cases[] = {{"MIB Tree", 4}, {"SNMPv1 Traps", 26}, {"Textual Conventions", 34}, {"Type Assignments", 48}};
  for (const auto &c : cases) {
    TreeItem root = Top(*view, c.root);
    EXPECT_EQ(ChildTexts(ModelOf(*view), root), QStringList{"No modules loaded"}) << c.root;
    const auto *placeholder = ModelOf(*view).Item(ModelOf(*view).FirstChild(root));
    EXPECT_EQ(placeholder->overlay, 2) << c.root;
    EXPECT_EQ(placeholder->image, c.image) << c.root;
    // A data value of 0 sets a placeholder apart from real items, whose type bits are not zero,
    // such as 11 for a textual convention.
    EXPECT_EQ(placeholder->data, 0u);
    EXPECT_EQ(ModelOf(*view).Item(root)->image, 18);
  }
  // Placeholders are items of the tree but must not enter any of the four counts.
  EXPECT_EQ(view->GetNodeCount() + view->GetTrapCount() + view->GetTextualConventionCount() +
                view->GetTypeAssignmentCount(),
            0u);
  // Without a module the per-module layout has no name to show, so its single top item gets a
  // general text.
  auto single = MakeView(0);
  EXPECT_FALSE(single->UpdateTv());
  EXPECT_EQ(TopTexts(*single), QStringList{"MIB Module"});
  EXPECT_EQ(ChildTexts(ModelOf(*single), Top(*single, "MIB Module")), QStringList{"No modules loaded"});
}

TEST(TreeBuild, CompleteTreeShowsKindsWithTheirImagesAndValues) {
  auto view = MakeView(1);
  ASSERT_TRUE(view->AddModule("ARBOR-TEST-MIB", 1, 1));
  kx::qt::TreeModel &model = ModelOf(*view);
  // An item's data packs two values: the node type in the low five bits and the last number of its
  // OID above them. For arborTable, type 3 and last number 2 give (2 << 5) | 3 = 67; for
  // arborTestMIB, (32473 << 5) | 1 = 1039137.
  const struct {
    const char *name;
    int image, selected;
    quint32 type, last;
  } cases[] = {
      {"arborTestMIB", 37, 37, 1, 32473}, {"arborObjects", 0, 1, 8, 1},      {"arborScalar", 4, 5, 3, 1},
      {"arborTable", 2, 3, 3, 2},         {"arborEntry", 6, 7, 3, 1},        {"arborIndex", 20, 21, 3, 1},
      {"arborName", 20, 21, 3, 2},        {"arborEvent", 29, 25, 4, 1},      {"arborGroup", 31, 31, 5, 1},
      {"arborEventGroup", 32, 32, 10, 2}, {"arborCompliance", 35, 35, 6, 3}, {"arborIdentity", 30, 30, 2, 5},
  };
  for (const auto &c : cases) {
    TreeItem item = FindItem(model, c.name);
    ASSERT_NE(item, kTreeNone) << c.name;
    EXPECT_EQ(model.Item(item)->image, c.image) << c.name;
    EXPECT_EQ(model.Item(item)->selectedImage, c.selected) << c.name;
    EXPECT_EQ(model.Item(item)->data, (c.last << 5) | c.type) << c.name;
    // The accessors must give back the two parts that were packed, so 67 has to yield type 3 and
    // last number 2.
    EXPECT_EQ(view->GetNodeType(item), c.type);
    EXPECT_EQ(view->GetNodeLastSubOID(item), c.last);
  }
  // Nodes of other modules on the way (iso, org, ...) are not shown: the
  // module's first node sits right under "MIB Tree".
  EXPECT_EQ(ChildTexts(model, Top(*view, "MIB Tree")), QStringList{"arborTestMIB"});
  EXPECT_EQ(ChildTexts(model, FindItem(model, "arborTestMIB")),
            (QStringList{"arborObjects", "arborNotifications", "arborConformance", "arborIdentity"}));
  // The twelve nodes of the table plus arborNotifications and arborConformance make 14.
  EXPECT_EQ(view->GetNodeCount(), 14u);
  // Traps: none; textual conventions and type assignments sorted.
  EXPECT_EQ(ChildTexts(model, Top(*view, "SNMPv1 Traps")), QStringList{"No traps"});
  EXPECT_EQ(view->GetTrapCount(), 0u);
  EXPECT_EQ(ChildTexts(model, Top(*view, "Textual Conventions")), (QStringList{"AlphaCode", "ZetaLevel"}));
  EXPECT_EQ(ChildTexts(model, Top(*view, "Type Assignments")), (QStringList{"AlphaBlob", "ZetaBlob"}));
  EXPECT_EQ(view->GetTextualConventionCount(), 2u);
  EXPECT_EQ(view->GetTypeAssignmentCount(), 2u);
  // Textual conventions and type assignments have no place in the OID tree, so the upper bits stay
  // 0 and the value is the bare type, 11 or 12.
  EXPECT_EQ(model.Item(FindItem(model, "AlphaCode"))->data, 11u);
  EXPECT_EQ(model.Item(FindItem(model, "ZetaBlob"))->data, 12u);
}

TEST(TreeBuild, DrawTypes601GiveTheOidSkeleton) {
  auto view = MakeView(1, 0x601);
  ASSERT_TRUE(view->AddModule("ARBOR-TEST-MIB", 1, 1));
  kx::qt::TreeModel &model = ModelOf(*view);
  EXPECT_EQ(TopTexts(*view), QStringList{"MIB Tree"});
  EXPECT_EQ(ChildTexts(model, FindItem(model, "arborTestMIB")),
            (QStringList{"arborObjects", "arborNotifications", "arborConformance", "arborIdentity"}));
  EXPECT_EQ(FindItem(model, "arborScalar"), kTreeNone);
  EXPECT_EQ(FindItem(model, "arborName"), kTreeNone);
  // The count covers the module's nodes and not the visible items: it is still 14 although the
  // scalar and the columns are not drawn.
  EXPECT_EQ(view->GetNodeCount(), 14u);
}

TEST(TreeBuild, HiddenNodesMoveTheirChildrenToTheNearestShownAncestor) {
  // Tables and rows hidden: the columns go under arborObjects, and the
  // scalar after them still finds its own parent.
  auto view = MakeView(1, ARBOR_DRAW_ALL & ~(ARBOR_DRAW_TABLE | ARBOR_DRAW_ROW));
  ASSERT_TRUE(view->AddModule("ARBOR-TEST-MIB", 1, 1));
  kx::qt::TreeModel &model = ModelOf(*view);
  // The columns move up two levels but keep their place in OID order, after arborScalar.
  EXPECT_EQ(ChildTexts(model, FindItem(model, "arborObjects")),
            (QStringList{"arborScalar", "arborIndex", "arborName"}));
  EXPECT_EQ(ChildTexts(model, FindItem(model, "arborTestMIB")),
            (QStringList{"arborObjects", "arborNotifications", "arborConformance", "arborIdentity"}));
  // The item names its own node, also below the hidden ones.
  QString oid;
  ASSERT_TRUE(view->GetNodeOID(FindItem(model, "arborName"), oid));
  // The OID still holds the .2.1 of the hidden table and row, so it cannot be put together from
  // the ancestors that the tree shows.
  EXPECT_EQ(oid, "1.3.6.1.4.1.32473.1.2.1.2");
  hVltNode node = view->MapTreeItemToVltNode(FindItem(model, "arborName"), nullptr, 0);
  char name[64] = "";
  DWORD length = sizeof name;
  ASSERT_TRUE(VltGetNodeString(node, VLT_ITEM_NAME, &length, name));
  EXPECT_STREQ(name, "arborName");
}

TEST(TreeBuild, DrawTypeOidOnlyShowsNeitherNodeNorPlaceholderForAModuleWithout) {
  auto view = MakeView(1, ARBOR_DRAW_OID);
  ASSERT_TRUE(view->AddModule("ARBOR-TRAP-MIB", 1, 1));
  // v1Base99978 is an OBJECT IDENTIFIER: shown; its value object is not.
  EXPECT_EQ(ChildTexts(ModelOf(*view), Top(*view, "MIB Tree")), QStringList{"v1Base99978"});
  // Both nodes count, the identifier that is shown and the value object that is not.
  EXPECT_EQ(view->GetNodeCount(), 2u);
}

TEST(TreeBuild, TrapsSortedAndSharedNamesListedOnceInTheCompleteTree) {
  auto view = MakeView(1);
  ASSERT_TRUE(view->AddModule("ARBOR-TRAP-MIB", 0, 1));
  ASSERT_TRUE(view->AddModule("ARBOR-TRAP2-MIB", 1, 1));
  // Both modules define alphaTrap, yet it appears once. The list is sorted over all modules
  // together and not module by module.
  EXPECT_EQ(ChildTexts(ModelOf(*view), Top(*view, "SNMPv1 Traps")),
            (QStringList{"alphaTrap", "betaTrap", "midTrap", "zetaTrap"}));
  EXPECT_EQ(view->GetTrapCount(), 4u);
  const auto *trap = ModelOf(*view).Item(FindItem(ModelOf(*view), "zetaTrap"));
  EXPECT_EQ(trap->image, 26);
  EXPECT_EQ(trap->selectedImage, 25);
  // A trap's value has no OID number in its upper bits either, only the type 9.
  EXPECT_EQ(trap->data, 9u);
  EXPECT_EQ(ChildTexts(ModelOf(*view), Top(*view, "Textual Conventions")),
            QStringList{"No textual conventions"});
  // Clearing the trap bit removes the root at the next build; setting it
  // again puts the root after the last top-level item.
  (void)view->SetDrawTypes(ARBOR_DRAW_ALL & ~ARBOR_DRAW_TRAP);
  // SetDrawTypes by itself leaves the tree as it is; the new mask takes effect when UpdateTv
  // builds again.
  ASSERT_TRUE(view->UpdateTv());
  EXPECT_EQ(TopTexts(*view), (QStringList{"MIB Tree", "Textual Conventions", "Type Assignments"}));
  (void)view->SetDrawTypes(ARBOR_DRAW_ALL);
  ASSERT_TRUE(view->UpdateTv());
  // The order of the roots therefore depends on what was switched off and on before. Find a root
  // by its text, not by its position.
  EXPECT_EQ(TopTexts(*view),
            (QStringList{"MIB Tree", "Textual Conventions", "Type Assignments", "SNMPv1 Traps"}));
}

TEST(TreeBuild, PerModuleLayoutShowsTheLastModuleWithItsOwnLists) {
  auto view = MakeView(0);
  ASSERT_TRUE(view->AddModule("ARBOR-TEST-MIB", 0, 1));
  ASSERT_TRUE(view->AddModule("ARBOR-TRAP2-MIB", 1, 1));
  kx::qt::TreeModel &model = ModelOf(*view);
  // Two modules are registered, but this layout draws only the last one.
  EXPECT_EQ(TopTexts(*view), QStringList{"ARBOR-TRAP2-MIB"});
  TreeItem top = Top(*view, "ARBOR-TRAP2-MIB");
  EXPECT_EQ(ChildTexts(model, top),
            (QStringList{"MIB Tree", "SNMPv1 Traps", "Textual Conventions", "Type Assignments"}));
  TreeItem traps = FindItem(model, "SNMPv1 Traps");
  EXPECT_EQ(ChildTexts(model, traps), (QStringList{"alphaTrap", "betaTrap"}));
  EXPECT_EQ(ChildTexts(model, FindItem(model, "Textual Conventions")), QStringList{"No textaul conventions"});
  EXPECT_EQ(ChildTexts(model, FindItem(model, "Type Assignments")), QStringList{"No type assignments"});
  // The count follows the module shown: 2 traps here, where the complete tree also counts those of
  // the other modules.
  EXPECT_EQ(view->GetTrapCount(), 2u);

  // Textual conventions keep the database's order in this layout.
  ASSERT_TRUE(view->RemoveRegisteredModule("ARBOR-TRAP2-MIB", 1, 1));
  // With the last module removed, the one registered before it takes its place.
  EXPECT_EQ(TopTexts(*view), QStringList{"ARBOR-TEST-MIB"});
  QStringList enumerated;
  // The buffer serves both ways: it carries the module name into the first call and receives an
  // entry from each later one. The names compared below are collected from index 1 on.
  char entry[256] = "ARBOR-TEST-MIB";
  ASSERT_TRUE(VltEnumTextualConvention(0, entry, sizeof entry));
  for (int i = 1; VltEnumTextualConvention(i, entry, sizeof entry); ++i) {
    // The module's own entries, in the database's order.
    char owner[64] = "";
    DWORD length = sizeof owner;
    hVltNode node = VltMapStrToNode(entry);
    // The enumeration can run on into other modules, so each entry is mapped to its node and kept
    // only if ARBOR-TEST-MIB owns it. Of an entry with dots, the part after the last one is the
    // name that the tree shows.
    if (node && VltGetNodeString(node, VLT_ITEM_MODULE, &length, owner) &&
        std::string(owner) == "ARBOR-TEST-MIB")
      enumerated << QString(entry).section('.', -1);
  }
  // The expected list comes from the database because this layout does not sort textual
  // conventions; a fixed sorted list would test the wrong rule. Type assignments can be compared
  // with a fixed list.
  EXPECT_EQ(ChildTexts(model, FindItem(model, "Textual Conventions")), enumerated);
  EXPECT_EQ(ChildTexts(model, FindItem(model, "Type Assignments")), (QStringList{"AlphaBlob", "ZetaBlob"}));

  // Removing the last module keeps the top item's name.
  ASSERT_TRUE(view->RemoveRegisteredModule("ARBOR-TEST-MIB", 1, 1));
  // This differs from a view that never had a module, whose top item reads "MIB Module".
  EXPECT_EQ(TopTexts(*view), QStringList{"ARBOR-TEST-MIB"});
  EXPECT_EQ(ChildTexts(model, Top(*view, "ARBOR-TEST-MIB")), QStringList{"No modules loaded"});
}

TEST(TreeBuild, ModuleItemOidsComeFromTheDatabase) {
  auto view = MakeView(0);
  ASSERT_TRUE(view->AddModule("ARBOR-TEST-MIB", 1, 1));
  kx::qt::TreeModel &model = ModelOf(*view);
  const struct {
    const char *name;
    const char *oid;
  } cases[] = {{"arborTestMIB", "1.3.6.1.4.1.32473"},
               {"arborScalar", "1.3.6.1.4.1.32473.1.1"},
               {"arborName", "1.3.6.1.4.1.32473.1.2.1.2"}};
  for (const auto &c : cases) {
    QString oid;
    ASSERT_TRUE(view->GetNodeOID(FindItem(model, c.name), oid)) << c.name;
    EXPECT_EQ(oid, c.oid);
  }
  QString none;
  // A type assignment has no OID: the call reports false and leaves the output string empty.
  EXPECT_FALSE(view->GetNodeOID(FindItem(model, "ZetaBlob"), none));
  EXPECT_TRUE(none.isEmpty());
}

TEST(TreeBuild, ANameLongerThanTheUsualLimitIsShownWhole) {
  const QString name = QString::fromStdString(kLongName);
  // Both layouts are checked, since a name cut short in either one would no longer be found by its
  // full text.
  for (int complete : {1, 0}) {
    auto view = MakeView(complete);
    ASSERT_TRUE(view->AddModule("ARBOR-LONG-MIB", 1, 1));
    TreeItem item = FindItem(ModelOf(*view), name);
    ASSERT_NE(item, kTreeNone) << "layout " << complete;
    // Found again by its text, as the find dialog and the hosts do.
    char text[256] = "";
    DWORD length = sizeof text;
    hVltNode node = view->MapTreeItemToVltNode(item, nullptr, 0);
    ASSERT_TRUE(node && VltGetNodeString(node, VLT_ITEM_NAME, &length, text));
    EXPECT_EQ(QString::fromLatin1(text), name);
  }
}

TEST(TreeBuild, ImageListHoldsTheStripWithItsOverlays) {
  auto view = MakeView(1);
  const kx::qt::ImageList &images = view->GetImageList();
  EXPECT_EQ(images.Count(), 52);
  EXPECT_EQ(images.Width(), 16);
  // Overlay numbers are not positions in the strip: overlay 2, which the placeholders carry, draws
  // image 15.
  EXPECT_EQ(images.OverlayImage(1), 10);
  EXPECT_EQ(images.OverlayImage(2), 15);
  EXPECT_EQ(images.OverlayImage(4), 11);
  // The olive background is transparent.
  EXPECT_EQ(qAlpha(images.Image(0).pixel(0, 15)), 0);
  EXPECT_EQ(ArborCommandPrompt(ID_ARBOR_FIND), "Find\nFind Node in MIB Tree");
}

}  // namespace
