// The month log follows the history. On the first of a month the history takes its place
// before the month log takes the day's line, so a run cut short between the two (a --again
// above all, whose month log then holds the weight it undid) leaves the month log out of step
// with the history of its day. The next start writes it again before the once-a-day gate: the
// day's silent start, the next day's weigh-in and a --again alike. The korvalto command's gate
// (command_gate.h) leaves such a start to the day.
#include "diary/diary.h"
#include "diary/history_scan.h"
#include "errors/raised_error.h"
#include "files/date_text.h"
#include "files/month_log_line.h"

namespace korvalto::diary {

void Diary::mend_the_month_log() {
  try {
    channel_.open("KORVALTO.DAT", files::FileMode::input);
    const std::string date = channel_.read_text_item();
    std::optional<errors::Single> last_weight;
    if (files::is_first_of_a_month(date)) last_weight = read_the_last_weight(channel_);
    channel_.close();
    if (!last_weight) return;

    channel_.open("KORVAYR.DAT", files::FileMode::input);
    const std::string line = channel_.read_text_item();
    channel_.close();
    if (files::month_log_in_step(line, date, last_weight->value())) return;

    // Written as every file is: beside the old one, which it replaces only whole.
    channel_.open("KORVAYR.DAT", files::FileMode::output);
    write_the_months_line(date, *last_weight);
    channel_.close();
  } catch (const errors::RaisedError&) {
    // The file being read is let go. An output file is open here only for the line's writes,
    // which its buffer holds: a failure came at its open, or at its close, which closes it,
    // the old month log whole. The next start tries again.
    channel_.close();
  }
}

}  // namespace korvalto::diary
