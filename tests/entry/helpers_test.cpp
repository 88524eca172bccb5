// The module's own helpers: its name, data folder and icon font.
#include "support/ModuleFixture.h"

#include "GlobalDefines.h"

// Checks the helpers that take the module's folder and icon font from the host, and fillTemplate,
// which needs no host.
TEST_F(ModuleFixture, DataFolderIsTheApplicationsFolderAndTheModulesName) {
  session.app().setApplicationsFolder(L"/opt/zenmar/apps");
  EXPECT_EQ(getLibraryPathFolder(), L"/opt/zenmar/apps/Torvela");
  session.app().setApplicationsFolder(L"/opt/zenmar/apps/");
  EXPECT_EQ(getLibraryPathFolder(), L"/opt/zenmar/apps/Torvela");
  EXPECT_EQ(LibraryName(), L"Torvela");
  // Equal addresses show that one lasting string is returned, not a new copy.
  EXPECT_EQ(&LibraryName(), &LibraryName());
}

TEST_F(ModuleFixture, IconFontIsAskedForUntilTheHostKnowsIt) {
  EXPECT_EQ(GetLibraryIconFont(), L"") << "the host does not know the module yet";
  session.app().libraryManager().addLibrary(L"Other", L"Other Icons");
  EXPECT_EQ(GetLibraryIconFont(), L"");
  session.app().libraryManager().addLibrary(L"Torvela", L"Composite Base");
  EXPECT_EQ(GetLibraryIconFont(), L"Composite Base");
  session.app().setHasLibraryManager(false);
  // The host's library manager is gone here, so the answer has to come from the kept name.
  EXPECT_EQ(GetLibraryIconFont(), L"Composite Base") << "once known it is kept";
}

TEST(FillTemplate, FillsAFittingTemplateAndGivesAnyOtherAsItStands) {
  // The value comes first and fills the outer braces; the 3 is the precision.
  EXPECT_EQ(fillTemplate(L"U = {:.{}f}", 1.23456, 3u), L"U = 1.235");
  for (const wchar_t* broken : {L"U = {:.{}f} {}", L"U = {:d}", L"U = {", L"U = {2}"})
    EXPECT_EQ(fillTemplate(broken, 1.5, 3u), broken) << broken;
}
