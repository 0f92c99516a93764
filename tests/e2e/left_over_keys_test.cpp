// A standard input that is no terminal, shared with the next command: a script's keys in a
// pipe, or a file of them. The run takes its keys from it as far as it uses them and not a
// byte further, however it ends, so the command after it reads the rest: from the same pipe,
// or from the file's offset the run left.
#include <optional>
#include <ostream>
#include <string>
#include <tuple>

#include "e2e/case_names.h"
#include "e2e/diary_fixture.h"

namespace korvalto::e2e {
namespace {

struct Script {
  const char* what;
  std::string keys;  // the whole standard input
  int exit_code;
  std::string shown;  // on the screen at the end
  // Today's weight in the new history; nothing when the run ends with the history as it was.
  std::optional<std::string> weight;
  std::string rest;              // what the next command reads
  bool without_spooler = false;  // no lp to be found, so that Ctrl-P is error 24
};

void PrintTo(const Script& script, std::ostream* out) {
  *out << script.what;
}

constexpr const char* weighed_in = "Todays weight is ";

const Script scripts[] = {
    {"the weight and a line for the next command", "180\rNEXT\n", 0, weighed_in, " 180 ", "NEXT\n"},
    {"the weight ended by a line feed", "180\nNEXT\n", 0, weighed_in, " 180 ", "NEXT\n"},
    // Piped, a carriage return and a line feed are one Enter; the line feed goes with it only
    // when the run reads on.
    {"a line feed after the last carriage return", "180\r\nNEXT\n", 0, weighed_in, " 180 ",
     "\nNEXT\n"},
    // Each Left in one write with its Esc, as piped keys always decoded: "150".
    {"cursor keys",
     "180\x1b[D\x1b[D"
     "5\rNEXT\n",
     0, weighed_in, " 150 ", "NEXT\n"},
    // A pause swallows the script's next key, X, as it would the next key typed.
    {"a pause", "18\x13X0\rNEXT\n", 0, weighed_in, " 180 ", "NEXT\n"},
    // No key is waited for after the weight: a control key behind it is the next command's.
    {"a break after the weight", "180\r\x03NEXT\n", 0, weighed_in, " 180 ", "\x03NEXT\n"},
    {"a break", "18\x03NEXT\n", 130, "? 18*Break*", std::nullopt, "NEXT\n"},
    {"an error",
     "\x10"
     "180\rNEXT\n",
     1, "? Error number =  24", std::nullopt, "180\rNEXT\n", true},
};

enum class Source { pipe, file };

void PrintTo(Source source, std::ostream* out) {
  *out << (source == Source::pipe ? "piped" : "from a file");
}

class LeftOverKeys : public DiaryRun,
                     public ::testing::WithParamInterface<std::tuple<Script, Source>> {};

TEST_P(LeftOverKeys, TheNextCommandReadsWhatTheRunDidNotUse) {
  const auto& [script, source] = GetParam();
  jane_weighed_yesterday();
  const std::string history_before = read("KORVALTO.DAT");
  write("keys", script.keys);
  PtyOptions options = diary();
  // The shell's words: the diary, then a cat that reads on from the same standard input; the
  // shell ends with the diary's exit code.
  const std::string next_command = "{ \"$@\"; code=$?; /bin/cat >rest; exit $code; }";
  options.arguments = {
      "-c", source == Source::pipe ? "/bin/cat keys | " + next_command : next_command + " <keys",
      "sh"};
  options.arguments.insert(options.arguments.end(), options.run_prefix.begin(),
                           options.run_prefix.end());
  options.arguments.push_back(options.program);
  options.run_prefix.clear();
  options.program = "/bin/sh";
  if (script.without_spooler) {
    options.environment.emplace_back("PATH", (directory / "no-such-directory").string());
  }
  PtySession session(options);
  ASSERT_TRUE(session.wait_for_exit()) << session.screen_text();
  EXPECT_EQ(session.exit_code(), script.exit_code) << session.screen_text();
  EXPECT_EQ(read("rest"), script.rest);
  EXPECT_NE(session.screen_text().find(script.shown), std::string::npos) << session.screen_text();
  if (script.weight) {
    EXPECT_EQ(cells(session, 7, 28, 22), "Todays weight is " + *script.weight);
    EXPECT_EQ(read("KORVALTO.DAT"), std::string(today) + "\r\n 180 \r\n" + *script.weight + "\r\n");
    EXPECT_EQ(read("KORVALT2.DAT"), history_before);
  } else {
    EXPECT_EQ(read("KORVALTO.DAT"), history_before);
  }
}

std::string script_name(const ::testing::TestParamInfo<std::tuple<Script, Source>>& info) {
  const auto& [script, source] = info.param;
  return test_name_of(script.what) + (source == Source::pipe ? "_piped" : "_from_a_file");
}

INSTANTIATE_TEST_SUITE_P(Scripts, LeftOverKeys,
                         ::testing::Combine(::testing::ValuesIn(scripts),
                                            ::testing::Values(Source::pipe, Source::file)),
                         script_name);

}  // namespace
}  // namespace korvalto::e2e
