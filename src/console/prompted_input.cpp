/*
 * Writes a prompt, takes a line from the editor and loops until the answer is accepted, explaining
 * each refusal on screen. Numeric answers are scanned here; text answers are judged by the
 * caller's function. No answer is kept between calls.
 */
#include "console/prompted_input.h"

#include "errors/message_table.h"
#include "errors/raised_error.h"
#include "files/numeric_syntax.h"

namespace korvalto::console {

namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

PromptedInput::PromptedInput(TextScreen& screen, LineEditor& editor)
    : screen_(screen), editor_(editor) {}

errors::Single PromptedInput::number(std::string_view prompt, QuestionMark mark, AfterEnter after) {
  for (;;) {
    screen_.write_text(prompt);
    if (mark == QuestionMark::shown) screen_.write_text("? ");
    std::string typed = editor_.read_line();
    if (after == AfterEnter::line_end) screen_.line_end();
    // Only the conversion is guarded, so an error raised while the editor waits for keys still
    // leaves this function.
    try {
      if (std::optional<float> value = converted(typed)) return *value;
    } catch (const errors::RaisedError& error) {
      // The error belongs to this input: it is shown here and never reaches the error handler.
      screen_.line_end();
      screen_.write_text(errors::error_message(error.code()));
    }
    // Runs even when Enter already ended the row, which then leaves an empty row above the redo
    // message.
    screen_.line_end();
    screen_.write_text(errors::message_text(errors::message::redo_from_start));
    screen_.line_end();
  }
}

std::string PromptedInput::line(std::string_view prompt, AfterEnter after) {
  screen_.write_text(prompt);
  std::string typed = editor_.read_line();
  if (after == AfterEnter::line_end) screen_.line_end();
  return typed;
}

std::string PromptedInput::line(std::string_view prompt, const LineRefusal& refusal,
                                AfterEnter after) {
  for (;;) {
    std::string typed = line(prompt, after);
    // The reason is only a view: its text must outlive the refusal call, and may lie in typed.
    const std::optional<std::string_view> reason = refusal(typed);
    if (!reason) return typed;
    if (after == AfterEnter::stay_on_line) screen_.line_end();
    screen_.write_text(*reason);
    screen_.line_end();
  }
}

std::optional<float> PromptedInput::converted(std::string_view line) {
  files::ScannedNumber number = files::scan_number(line);
  std::size_t rest = number.length;
  while (rest < line.size() && is_blank(line[rest])) ++rest;
  // For "12 x" the scan takes 2 characters, the blank moves rest to 3, and the x refuses the line.
  if (rest != line.size()) return std::nullopt;
  return number.value;
}

}  // namespace korvalto::console
