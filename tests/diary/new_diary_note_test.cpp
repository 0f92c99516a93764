#include "diary/new_diary_note.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvalto::diary {
namespace {

struct NoteCase {
  std::optional<std::string> directory;
  std::optional<std::string> home;
  bool utf8;
  std::string place;  // as the line shows it
};

TEST(NewDiaryNote, SaysWhereTheDiaryIsAsTheScreenWouldShowItsName) {
  const NoteCase cases[] = {
      {"/home/jane/.local/share/korvalto", "/home/jane", true, "~/.local/share/korvalto"},
      {"/home/jane", "/home/jane/", true, "~"},
      {"/home/jane/diary", "/home/jane//", true, "~/diary"},
      // Only a whole directory name is the home's.
      {"/home/janet/diary", "/home/jane", true, "/home/janet/diary"},
      {"/srv/diary", "/home/jane", true, "/srv/diary"},
      {"/home/jane/diary", std::nullopt, true, "/home/jane/diary"},
      {"/home/jane/diary", "", true, "/home/jane/diary"},
      {"/diary", "/", true, "/diary"},
      {std::nullopt, "/home/jane", true, "this directory"},
      // UTF-8 reads as its letters, a letter code page 437 lacks as "?".
      {"/home/jane/p\xc3\xa4iv\xc3\xa4kirja", "/home/jane", true, "~/p\xc3\xa4iv\xc3\xa4kirja"},
      {"/home/jane/\xe6\x97\xa5\xe8\xa8\x98", "/home/jane", true, "~/??"},
      {"/home/jane/p\xc3\xa4iv\xc3\xa4kirja", "/home/jane", false, "~/p?iv?kirja"},
      // Control codes show their glyphs, or "?" where the name is UTF-8: nothing reaches the
      // terminal as a control sequence, nor ends the line.
      {"/tmp/\x1b]0;owned\x07\n", std::nullopt, true,
       "/tmp/\xe2\x86\x90]0;owned\xe2\x80\xa2\xe2\x97\x99"},
      {"/tmp/\x1b[2J\xc3\xa4", std::nullopt, true, "/tmp/?[2J\xc3\xa4"},
      {"/tmp/\x1b[2J", std::nullopt, false, "/tmp/?[2J"},
      // A byte that is not UTF-8 is its code page 437 character.
      {"/tmp/\x9b"
       "2J",
       std::nullopt, true,
       "/tmp/\xc2\xa2"
       "2J"},
  };
  for (const NoteCase& c : cases) {
    SCOPED_TRACE(c.directory.value_or("(none)"));
    EXPECT_EQ(new_diary_note(c.directory, c.home, c.utf8),
              "korvalto: a new diary in " + c.place +
                  "\nkorvalto: the first weigh-in is tomorrow. See korvalto --help.\n");
  }
}

TEST(NewDiaryNote, FitsEightyColumnsForADirectoryThatDoes) {
  const struct {
    std::string directory;
    std::vector<std::size_t> widths;  // of its lines, in columns
  } cases[] = {
      {"/home/jane/.local/share/korvalto", {48, 62}},
      // The longest directory whose lines still fit.
      {"/srv/" + std::string(50, 'd'), {80, 62}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.directory);
    const std::string note = new_diary_note(c.directory, "/home/jane", true);
    std::vector<std::size_t> widths;
    for (std::size_t start = 0; start < note.size();) {
      const std::size_t end = note.find('\n', start);
      ASSERT_NE(end, std::string::npos);
      widths.push_back(end - start);
      start = end + 1;
    }
    EXPECT_EQ(widths, c.widths) << note;
  }
}

}  // namespace
}  // namespace korvalto::diary
