#include "long_view/long_view.h"

#include <algorithm>
#include <string_view>

#include "errors/message_table.h"
#include "errors/raised_error.h"
#include "files/channel.h"
#include "files/host_answer_codes.h"
#include "long_view/configuration_and_history.h"
#include "long_view/diary_directory.h"
#include "long_view/journal.h"
#include "long_view/journal_file.h"
#include "long_view/trend_report.h"

namespace korvalto::long_view {
namespace {

constexpr std::string_view configuration_name = "KORVALTO.CFG";
constexpr std::string_view history_name = "KORVALTO.DAT";

ViewOutput refusal(const std::string& line) {
  return {"", "korvalto: " + line + "\n", 1};
}

std::string skipped_note(int skipped_lines) {
  return "korvalto: " + std::string(journal_name) + ": " + std::to_string(skipped_lines) +
         (skipped_lines == 1 ? " line" : " lines") +
         " skipped (no date and weight, or unfinished)\n";
}

ChartStyle style_of(const platform::Process& process, const Configuration& configuration) {
  return {process.standard_output_columns(), process.locale_uses_utf8(),
          process.standard_output_is_console() && !process.environment("NO_COLOR") &&
              configuration.colour_flag != 0};
}

}  // namespace

ViewOutput long_view(View view, platform::HostFiles& files, const platform::Process& process) {
  files::Channel channel(files);
  std::string_view reading = configuration_name;
  try {
    const Configuration configuration = read_configuration(channel);
    reading = journal_name;
    const JournalReading journal = read_journal_file(files);
    ViewOutput output;
    if (journal.skipped_lines > 0) output.standard_error = skipped_note(journal.skipped_lines);
    // The history stands in for a journal of fewer than two weigh-ins, and tells a diary
    // without any weight from one whose journal is still empty.
    std::vector<float> history;
    if (journal.weigh_ins.size() < (view == View::trend ? 2u : 1u)) {
      reading = history_name;
      history = read_history_weights(channel);
    }
    // A first run writes the present weight into the journal once and into the history five
    // times: copies of the journal's one weigh-in are no weights of their own. An old diary's
    // history, carried over by its first run, holds weights of its own and stands in still.
    if (journal.weigh_ins.size() == 1 &&
        std::all_of(history.begin(), history.end(),
                    [&](float weight) { return weight == journal.weigh_ins.front().weight; })) {
      history.clear();
    }
    if (journal.weigh_ins.empty() && history.empty()) {
      return refusal("no weight in this diary yet: neither " + std::string(journal_name) + " nor " +
                     std::string(history_name) + " holds one");
    }
    if (view == View::csv) {
      output.standard_output = trend_csv(journal.weigh_ins);
      if (journal.weigh_ins.empty()) {
        output.standard_error += "korvalto: " + std::string(journal_name) +
                                 " holds no weigh-in yet: it starts with the next one\n";
      }
      return output;
    }
    const Weights weights =
        history.empty() ? Weights{journal.weigh_ins, {}} : Weights{{}, std::move(history)};
    output.standard_output =
        trend_report(weights, configuration.goal_weight, style_of(process, configuration));
    return output;
  } catch (const errors::RaisedError& error) {
    if (reading == configuration_name && error.code() == errors::code::file_not_found) {
      return refusal(no_diary_refusal(process));
    }
    return refusal(std::string(reading) + ": " + std::string(errors::error_message(error.code())));
  } catch (const platform::HostError& failure) {
    const std::uint16_t code =
        files::error_code_for(files::FileOperation::open_for_input, failure.answer());
    return refusal(std::string(reading) + ": " + std::string(errors::error_message(code)));
  }
}

}  // namespace korvalto::long_view
