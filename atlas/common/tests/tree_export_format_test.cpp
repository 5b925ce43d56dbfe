// The tree export's templates: their first values, the named setters'
// constructs, and an empty template that keeps the last one.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "atlascommon/TreeExportFormat.h"

namespace {

using Setter = void (CTreeExportFormat::*)(const std::string &, bool);

// A new format must answer for each construct before any setter is called, with the flag on.
TEST(TreeExportFormatTest, StartsWithEveryConstructListedByNameAndNumber) {
  const CTreeExportFormat format;
  for (int construct = 0; construct < atlas::kTreeConstructCount; ++construct) {
    EXPECT_EQ(format.GetFormat(construct), std::make_pair(std::string("$NAME [$LASTOIDN]"), true))
        << construct;
    EXPECT_EQ(format.GetTemplate(construct), "$NAME [$LASTOIDN]") << construct;
  }
  // The count is one past the last valid number. Numbers outside the range give an empty template
  // and a false flag, not the starting values.
  EXPECT_EQ(format.GetFormat(atlas::kTreeConstructCount), std::make_pair(std::string(), false));
  EXPECT_EQ(format.GetTemplate(-1), "");
}

// The position in this array is the construct number, so its order must follow the numbering. A
// construct added without a setter here would leave a null member pointer, which must not be
// called.
TEST(TreeExportFormatTest, EachSetterChangesItsOwnConstructOnly) {
  const Setter setters[atlas::kTreeConstructCount] = {
      &CTreeExportFormat::SetModuleIdentityFormat,    &CTreeExportFormat::SetObjectIdentityFormat,
      &CTreeExportFormat::SetObjectTypeFormat,        &CTreeExportFormat::SetNotificationTypeFormat,
      &CTreeExportFormat::SetObjectGroupFormat,       &CTreeExportFormat::SetModuleComplianceFormat,
      &CTreeExportFormat::SetAgentCapabilitiesFormat, &CTreeExportFormat::SetObjectIdentifierFormat,
      &CTreeExportFormat::SetNotificationGroupFormat};
  for (int construct = 0; construct < atlas::kTreeConstructCount; ++construct) {
    // A new object for each setter keeps one round's change out of the next. Both the template and
    // the flag differ from the starting values, so a setter that stored just one of them fails.
    CTreeExportFormat format;
    (format.*setters[construct])("$NAME $OID", false);
    for (int other = 0; other < atlas::kTreeConstructCount; ++other) {
      const auto expected = other == construct ? std::make_pair(std::string("$NAME $OID"), false)
                                               : std::make_pair(std::string("$NAME [$LASTOIDN]"), true);
      EXPECT_EQ(format.GetFormat(other), expected) << construct << " " << other;
    }
  }
}

// An emptied edit never replaces a template; its flag is stored all the same.
TEST(TreeExportFormatTest, EmptyTemplateKeepsTheLastOneButNotItsFlag) {
  CTreeExportFormat format;
  // This template differs from the starting one, so keeping the last template can be told apart
  // from falling back to the first.
  format.SetObjectTypeFormat("$NAME $SYNTAX", true);
  format.SetObjectTypeFormat("", false);
  EXPECT_EQ(format.GetFormat(atlas::kTreeObjectType), std::make_pair(std::string("$NAME $SYNTAX"), false));
  // Turning the flag on again shows that it follows the latest call in both directions.
  format.SetObjectTypeFormat("", true);
  EXPECT_EQ(format.GetFormat(atlas::kTreeObjectType), std::make_pair(std::string("$NAME $SYNTAX"), true));
  format.Set(atlas::kTreeConstructCount, "ignored", false);  // out of range: nothing stored
  EXPECT_EQ(format.GetTemplate(atlas::kTreeNotificationGroup), "$NAME [$LASTOIDN]");
}

}  // namespace
