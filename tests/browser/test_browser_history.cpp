// The history list and the lab-directory search.
#include "browser/navigation.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace zvk;

TEST(History, LinksBackAndForward) {
  History h;
  EXPECT_EQ(h.back(), QString());  // nothing recorded
  EXPECT_EQ(h.open_link("a.htm"), QStringLiteral("a.htm"));
  EXPECT_EQ(h.back(), QString());  // one path: "<" does nothing
  h.open_link("b.htm");
  h.open_link("b.htm");  // the same link twice is recorded twice
  EXPECT_EQ(h.entries(), (QStringList{"Exit the History List", "a.htm", "b.htm", "b.htm"}));
  EXPECT_EQ(h.back(), QStringLiteral("b.htm"));
  EXPECT_EQ(h.selected(), 2);  // the loaded entry stays selected; a copy goes to the end
  EXPECT_EQ(h.entries().last(), QStringLiteral("b.htm"));
  EXPECT_EQ(h.entries().size(), 5);
  EXPECT_EQ(h.forward(), QStringLiteral("b.htm"));
  EXPECT_EQ(h.selected(), 3);
  EXPECT_EQ(h.select(0), QString());  // "Exit the History List" loads nothing
}

TEST(History, HoldsThirtyPathsAndKeepsTheExitEntry) {
  History h;
  for (int i = 1; i <= 30; ++i) h.open_link(QStringLiteral("%1.htm").arg(i));
  EXPECT_EQ(h.entries().size(), 31);
  h.open_link("31.htm");
  EXPECT_EQ(h.entries().size(), 31);
  EXPECT_EQ(h.entries().at(0), QStringLiteral("Exit the History List"));
  EXPECT_EQ(h.entries().at(1), QStringLiteral("2.htm"));
  EXPECT_EQ(h.selected(), 30);
  // "<" on a full list: the copy pushes out the oldest; the loaded entry stays selected.
  EXPECT_EQ(h.back(), QStringLiteral("30.htm"));
  EXPECT_EQ(h.entries().at(h.selected()), QStringLiteral("30.htm"));
  EXPECT_EQ(h.entries().size(), 31);
}

TEST(LabDirectory, FirstCandidateWithANonEmptyIndexWins) {
  const QString root = test::scratch_dir();
  QDir(root).mkpath("empty");
  QDir(root).mkpath("full");
  QFile e(root + "/empty/zvkindex.htm");
  e.open(QIODevice::WriteOnly);
  e.close();
  QFile f(root + "/full/zvkindex.htm");
  f.open(QIODevice::WriteOnly);
  f.write("<A HREF=\"a.htm\">A</A>");
  f.close();
  EXPECT_EQ(find_lab_directory({root + "/missing", root + "/empty", root + "/full"}), root + "/full/");
  EXPECT_EQ(find_lab_directory({root + "/empty/"}), QString());
  const QStringList candidates = lab_directory_candidates(root + "/full");
  EXPECT_EQ(candidates.first(), root + "/full/");
  EXPECT_TRUE(candidates.contains(QDir::homePath() + "/zvk/"));
}
