#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "layering/include_rules.h"

namespace korvalto::layering {
namespace {

TEST(Layering, EveryIncludeOfTheSourcesFollowsTheOrderOfTheFolders) {
  EXPECT_EQ(layering_faults(KORVALTO_SOURCE_DIR), std::vector<std::string>{});
}

// A small tree with one include of each kind: the rules must find the faults among them.
TEST(Layering, IncludesAgainstTheOrderAreFound) {
  const auto root =
      std::filesystem::temp_directory_path() /
      ("korvalto-layering-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::remove_all(root);
  const auto write = [&](const std::string& name, const std::string& text) {
    std::filesystem::create_directories((root / name).parent_path());
    std::ofstream(root / name) << text;
  };
  write("files/channels.cpp",
        "#include \"files/channels.h\"\n#include \"errors/raised_error.h\"\n"
        "#include \"console/text_screen.h\"\n#include <string>\n");
  write("errors/step.cpp", "#include \"diary/diary.h\"\n#include <unistd.h>\n");
  write("console/tone.cpp", "#include \"platform/linux/linux_speaker.h\"\n");
  write("platform/key_decoder.cpp", "#include \"errors/raised_error.h\"\n");
  write("long_view/trend.cpp", "#include \"diary/diary.h\"\n#include \"console/text_screen.h\"\n");
  write("console/frame.cpp", "#include \"long_view/trend.h\"\n");
  write("diary/write_back.cpp", "#include \"long_view/journal.h\"\n");
  write("platform/linux/terminal.cpp",
        "#include <termios.h>\n#include \"platform/display.h\"\n#include \"files/channels.h\"\n");
  write("main.cpp", "#include \"platform/linux/terminal.h\"\n#include \"diary/diary.h\"\n");

  std::vector<std::string> faults = layering_faults(root);
  std::sort(faults.begin(), faults.end());
  EXPECT_EQ(faults, (std::vector<std::string>{
                        "console/frame.cpp: long_view/trend.h",
                        "console/tone.cpp: platform/linux/linux_speaker.h",
                        "errors/step.cpp: diary/diary.h",
                        "errors/step.cpp: unistd.h",
                        "files/channels.cpp: console/text_screen.h",
                        "long_view/trend.cpp: diary/diary.h",
                        "platform/key_decoder.cpp: errors/raised_error.h",
                        "platform/linux/terminal.cpp: files/channels.h",
                    }));
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace korvalto::layering
