#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/line_editor.h"
#include "console/text_screen.h"
#include "errors/number_types.h"

namespace korvalto::console {

// Whether the prompted number input adds "? " after its prompt.
enum class QuestionMark { shown, left_out };
// Whether a line end follows the Enter key.
enum class AfterEnter { line_end, stay_on_line };

// The two prompted inputs of the keyboard. Both print at the cursor where it is; the caller
// places it first.
class PromptedInput {
 public:
  PromptedInput(TextScreen& screen, LineEditor& editor);

  // Shows the prompt (and "? "), reads a line and converts it to one single-precision number,
  // asking again after "Redo from start" until the line holds one number and nothing else but
  // blanks; an empty or blank line is 0. An error of the conversion (6, 13) is shown by its
  // message on a line of its own and asked again: it never leaves this input.
  errors::Single number(std::string_view prompt, QuestionMark mark,
                        AfterEnter after = AfterEnter::line_end);
  // Shows the prompt and returns the line exactly as typed: commas, quotes and spaces kept.
  std::string line(std::string_view prompt, AfterEnter after = AfterEnter::line_end);

  // Why a typed line is asked again; nothing for a line that is taken.
  using LineRefusal = std::function<std::optional<std::string_view>(std::string_view line)>;
  // As line(), but asks again while `refusal` gives a reason for the line typed, as a bad
  // number entry is asked again: the reason on the next row from column 1, then the prompt
  // once more below it.
  std::string line(std::string_view prompt, const LineRefusal& refusal,
                   AfterEnter after = AfterEnter::line_end);

 private:
  // The line's value, or nothing when more than one number and blanks stands on it.
  static std::optional<float> converted(std::string_view line);

  TextScreen& screen_;
  LineEditor& editor_;
};

}  // namespace korvalto::console
