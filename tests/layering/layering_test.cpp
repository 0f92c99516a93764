/*
 * Checks the include rules twice over: on the real sources against the table the build passes in
 * as a macro, and on small made-up trees whose faults are known beforehand. Each test turns table
 * text into a LayerTable with parse_layer_table and hands it, with a source root where one is
 * needed, to layering_faults, include_graph or layer_order. The made-up trees are written into a
 * temporary directory by the SourceTree fixture, which clears it before and after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "layering/include_rules.h"

namespace korvalto::layering {
namespace {

// The table of the build: the folders each library of src/ links, as CMake declares them.
LayerTable build_table() {
  return parse_layer_table(KORVALTO_LAYER_TABLE);
}

TEST(Layering, EveryIncludeOfTheSourcesKeepsToTheBuildsTable) {
  // Comparing with an empty list, rather than asking whether the result is empty, makes a failure
  // print the offending includes.
  EXPECT_EQ(layering_faults(KORVALTO_SOURCE_DIR, build_table()), std::vector<std::string>{});
}

// So the table says no more than the code does: every folder it lets one include is included.
TEST(Layering, TheBuildsTableIsTheIncludeGraphOfTheSources) {
  const LayerTable table = build_table();
  // Two empty tables would compare equal, so a table that came through empty must stop the test
  // before the comparison below.
  ASSERT_TRUE(table.contains("platform/linux"));
  // Equality works both ways: an include the table does not grant fails here, and so does a grant
  // that no source uses any more.
  EXPECT_EQ(include_graph(KORVALTO_SOURCE_DIR, table), table);
}

TEST(Layering, TheBuildsFoldersStandInAnOrder) {
  EXPECT_TRUE(layer_order(build_table()).has_value());
}

// A small tree of sources, removed at the end.
class SourceTree : public ::testing::Test {
 protected:
  // The test's own name is part of the path, so the tests of this fixture do not share a tree.
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() /
      ("korvalto-layering-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
       "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());

  // A run that was broken off may have left files under the same name, and each of them would add
  // to the faults or the graph. Removing a path that does not exist is no error.
  SourceTree() { std::filesystem::remove_all(root); }
  ~SourceTree() override { std::filesystem::remove_all(root); }

  void write(const std::string& name, const std::string& text) {
    std::filesystem::create_directories((root / name).parent_path());
    // The stream is a temporary, closed at the end of this statement, so the text is in the file
    // before the rules read it.
    std::ofstream(root / name) << text;
  }
};

// One include of each kind: the rules must find the faults among them.
TEST_F(SourceTree, IncludesAgainstTheTableAreFound) {
  // Sub-folders with an entry of their own are granted one by one: console gets platform and
  // platform/terminal, but neither platform/sound nor platform/linux.
  const LayerTable table = parse_layer_table(
      "platform: platform/terminal:platform platform/sound:platform "
      "platform/linux:platform,platform/terminal,platform/sound errors:platform,platform/terminal "
      "files:errors,platform console:files,errors,platform,platform/terminal "
      "long_view:files,errors,platform diary:console,long_view,files,errors,platform");
  // Only the console include is a fault here: the first is the folder's own header, errors is
  // granted, and <string> has no ".h".
  write("files/channel.cpp",
        "#include \"files/channel.h\"\n#include \"errors/raised_error.h\"\n"
        "#include \"console/text_screen.h\"\n#include <string>\n");
  // Three faults of three kinds: a folder not granted, a C library header, and a folder the table
  // does not hold. The include from platform/terminal is granted to errors.
  write("errors/step.cpp",
        "#include \"diary/diary.h\"\n#include <unistd.h>\n"
        "#include \"platform/terminal/key_reader.h\"\n#include \"nowhere/thing.h\"\n");
  write("console/tone.cpp", "#include \"platform/linux/sound/linux_speaker.h\"\n");
  write("console/line_editor.h", "#include \"platform/terminal/key_decoder.h\"\n");
  // The grant of platform does not reach platform/sound, which has its own entry.
  write("console/beep.cpp", "#include \"platform/sound/square_wave.h\"\n");
  write("platform/key_input.h", "#include \"errors/raised_error.h\"\n");
  write("platform/terminal/key_decoder.cpp",
        "#include \"platform/code_page_437.h\"\n#include <termios.h>\n"
        "#include \"platform/linux/terminal/linux_terminal.h\"\n");
  write("platform/sound/square_wave.cpp", "#include \"platform/terminal/sgr_colours.h\"\n");
  write("long_view/trend.cpp", "#include \"diary/diary.h\"\n#include \"console/text_screen.h\"\n");
  write("console/frame.cpp", "#include \"long_view/trend.h\"\n");
  // Granted, so it must stay out of the list. The header is not written to this tree, nor are the
  // others named: an include is judged by its path alone.
  write("diary/write_back.cpp", "#include \"long_view/journal.h\"\n");
  write("platform/linux/terminal/linux_terminal.cpp",
        "#include <termios.h>\n#include \"platform/display.h\"\n"
        "#include \"platform/terminal/screen_renderer.h\"\n#include \"files/channel.h\"\n");
  write("platform/linux/descriptors.cpp", "#include <unistd.h>\n");
  // Even a standard header is a fault in a folder without an entry.
  write("tools/helper.cpp", "#include <string>\n");
  write("main.cpp",
        "#include \"platform/linux/terminal/linux_terminal.h\"\n#include \"diary/diary.h\"\n");

  // Sorted so that the expected list does not depend on the order in which the directories are
  // walked.
  std::vector<std::string> faults = layering_faults(root, table);
  std::sort(faults.begin(), faults.end());
  // The whole list is compared, so the files missing from it, such as main.cpp and
  // platform/linux/descriptors.cpp, are checked to be free of faults.
  EXPECT_EQ(faults,
            (std::vector<std::string>{
                "console/beep.cpp: platform/sound/square_wave.h",
                "console/frame.cpp: long_view/trend.h",
                "console/tone.cpp: platform/linux/sound/linux_speaker.h",
                "errors/step.cpp: diary/diary.h",
                "errors/step.cpp: nowhere/thing.h",
                "errors/step.cpp: unistd.h",
                "files/channel.cpp: console/text_screen.h",
                "long_view/trend.cpp: console/text_screen.h",
                "long_view/trend.cpp: diary/diary.h",
                "platform/key_input.h: errors/raised_error.h",
                "platform/linux/terminal/linux_terminal.cpp: files/channel.h",
                "platform/sound/square_wave.cpp: platform/terminal/sgr_colours.h",
                "platform/terminal/key_decoder.cpp: platform/linux/terminal/linux_terminal.h",
                "platform/terminal/key_decoder.cpp: termios.h",
                "tools/helper.cpp: string",
            }));
}

// A table that lets a folder include more than it does differs from the graph there.
TEST_F(SourceTree, TheGraphHoldsOnlyWhatTheSourcesInclude) {
  const LayerTable table = parse_layer_table(
      "platform: errors:platform console:errors,platform long_view:errors "
      "diary:console,long_view");
  write("errors/step.cpp", "#include \"errors/step.h\"\n#include \"platform/process.h\"\n");
  write("console/screen.h", "#include \"errors/step.h\"\n#include <string>\n");
  write("long_view/trend.h", "#include \"errors/step.h\"\n");
  write("diary/diary.cpp", "#include \"console/screen.h\"\n#include \"nowhere/thing.h\"\n");
  write("main.cpp", "#include \"long_view/trend.h\"\n");

  // Console loses platform and diary loses long_view, which no source includes; platform keeps its
  // empty entry though the tree has no file of it.
  EXPECT_EQ(include_graph(root, table), parse_layer_table("platform: errors:platform "
                                                          "console:errors long_view:errors "
                                                          "diary:console"));
}

// Whether `order` holds every folder of `table` once, each after every folder it includes.
bool stands_in_order(const std::vector<std::string>& order, const LayerTable& table) {
  if (order.size() != table.size()) return false;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const auto entry = table.find(order[i]);
    if (entry == table.end()) return false;
    for (const std::string& included : entry->second) {
      // Only the folders before position i are searched, so one that includes itself fails as
      // well. For "errors:platform platform:" the order errors, platform fails at i = 0, where
      // that range is empty.
      if (std::find(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(i), included) ==
          order.begin() + static_cast<std::ptrdiff_t>(i)) {
        return false;
      }
    }
  }
  return true;
}

TEST(LayerOrder, EachFolderComesAfterTheFoldersItIncludes) {
  struct Case {
    const char* table;
    bool ordered;
  } cases[] = {
      {"platform: errors:platform files:errors,platform console:files long_view:files "
       "diary:console,long_view",
       true},
      {"diary:console console:files files:", true},
      {"platform: errors:platform,files files:errors", false},  // round in a circle
      {"errors:errors", false},
      {"errors:platform", false},  // a folder the table does not hold
  };
  for (const Case& c : cases) {
    const LayerTable table = parse_layer_table(c.table);
    const std::optional<std::vector<std::string>> order = layer_order(table);
    EXPECT_EQ(order.has_value(), c.ordered) << c.table;
    // EXPECT_EQ does not end the test, so an order that is missing must not be dereferenced here.
    if (order) {
      EXPECT_TRUE(stands_in_order(*order, table)) << c.table;
    }
  }
}

}  // namespace
}  // namespace korvalto::layering
