// The panes' option table against the built queue description: a key or choice that drifts in
// one of them is caught here.
#include "pane_options.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <set>

#include "pde_fixture.h"

namespace vrn7::pde {
namespace {

using testing::builtQueueOptions;

// Compares kPaneOptions with the queue description in both directions: table rows must exist in
// the queue with their choice names, and the queue's Sv options must have a row. The lookups go
// through find, which returns a pointer into the list from builtQueueOptions, or null for an
// unknown key. Two further tests read a description through readPpdOptions, for its errors and its
// texts.
const PpdOption* find(std::string_view key) {
  for (const auto& o : builtQueueOptions())
    if (o.key == key) return &o;
  return nullptr;
}

TEST(PaneOptions, EveryKeyAndChoiceIsInTheQueueDescription) {
  for (const auto& row : kPaneOptions) {
    SCOPED_TRACE(std::string(row.key));
    const PpdOption* o = find(row.key);
    // A read-out is computed by a pane and needs no queue option, so o may be null here and the
    // row is left before the null check.
    if (row.readOut) {
      EXPECT_TRUE(row.names.empty());
      continue;
    }
    ASSERT_NE(o, nullptr);
    for (auto name : row.names) EXPECT_NE(o->findChoice(name), nullptr) << name;
  }
  // The main pane's matrix: column 0 is the first choice, column 1 the second.
  const PpdOption* res = find("SvResolution");
  ASSERT_NE(res, nullptr);
  ASSERT_GE(res->choices.size(), 2u);
  EXPECT_EQ(res->choices[0].name, "1200dpi");
  EXPECT_EQ(res->choices[1].name, "600dpi");
}

TEST(PaneOptions, EveryQueueSettingIsInTheTable) {
  std::set<std::string> known;
  for (const auto& row : kPaneOptions) known.insert(std::string(row.key));
  for (const auto& o : builtQueueOptions()) {
    // rfind with position 0 matches only at the start of the key, so an option such as PageSize is
    // passed over.
    if (o.key.rfind("Sv", 0) != 0) continue;
    EXPECT_TRUE(known.count(o.key)) << o.key << " has no row in the panes' table";
  }
}

TEST(PaneOptions, PrintSettingsKeysAndLookups) {
  EXPECT_EQ(printSettingsKey("K5K_Highlight"), "com.quarnel.print.PrintSettings.K5K_Highlight");
  // An empty name must not become the bare prefix: SvDivide, for one, has no print-settings name.
  EXPECT_EQ(printSettingsKey(""), "");
  ASSERT_NE(findPaneOption("SvPauseSpan"), nullptr);
  EXPECT_EQ(findPaneOption("SvPauseSpan")->pmName, "K5K_PauseW");
  EXPECT_EQ(findPaneOption("SvDivide")->pmName, "");
  EXPECT_EQ(findPaneOption("SvNothing"), nullptr);
  EXPECT_EQ(choiceIndex(choices::kInk, "BlackOnly"), 3);
  EXPECT_EQ(choiceIndex(choices::kInk, "blackonly"), -1);
}

}  // namespace
}  // namespace vrn7::pde

namespace vrn7::pde {
namespace {

TEST(ReadPpdOptions, MissingOrBrokenFilesAreClearErrors) {
  std::string why;
  EXPECT_TRUE(readPpdOptions("/nonexistent/VRN7.ppd", &why).empty());
  EXPECT_NE(why.find("/nonexistent/VRN7.ppd"), std::string::npos) << why;
  char path[] = "/tmp/vrn7-broken-XXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  const char text[] = "this is not a queue description\n";
  ASSERT_EQ(::write(fd, text, sizeof text - 1), static_cast<ssize_t>(sizeof text - 1));
  ::close(fd);
  // Cleared so that the first failure's message cannot satisfy the next check.
  why.clear();
  EXPECT_TRUE(readPpdOptions(path, &why).empty());
  EXPECT_NE(why.find("cannot read"), std::string::npos) << why;
  ::unlink(path);
}

TEST(ReadPpdOptions, TextsDefaultsAndMarkedDefaults) {
  const auto& options = testing::builtQueueOptions();
  auto it = std::find_if(options.begin(), options.end(), [](const PpdOption& o) { return o.key == "SvInk"; });
  ASSERT_NE(it, options.end());
  EXPECT_EQ(it->text, "Ink");
  EXPECT_EQ(it->defaultChoice, "WhiteColor");
  EXPECT_EQ(it->markedChoice, "WhiteColor");
  ASSERT_NE(it->findChoice("BlackOnly"), nullptr);
  EXPECT_EQ(it->findChoice("BlackOnly")->text, "Black only");
}

}  // namespace
}  // namespace vrn7::pde
