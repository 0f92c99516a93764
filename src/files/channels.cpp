/*
 * Keeps a map from channel number to open file, each with its own input or output buffer, and
 * finds the file of a call through `open_channel()`, which refuses a number that is not open.
 * Closing an output channel commits its file, or moves it to `held_` when `hold_closes()` was
 * called before; `commit_held()` and `commit_one_held()` then commit by name, no longer by channel
 * number. `close_all()` either drops the whole held set with every open channel, or closes the
 * channels one after another and reports the first error at the end.
 */
#include "files/channels.h"

#include <exception>
#include <utility>

#include "errors/raised_error.h"
#include "files/host_answer_codes.h"
#include "files/item_reader.h"
#include "files/printed_number.h"

namespace korvalto::files {
namespace {

constexpr int first_channel = 1;
constexpr int last_channel = 255;
constexpr int default_record_length = -1;
constexpr std::size_t default_block_size = 512;
constexpr std::size_t print_zone_width = 14;
constexpr std::string_view line_end = "\r\n";

}  // namespace

Channels::Channels(platform::HostFiles& host) : host_(host) {}

std::optional<platform::FileIdentity> Channels::Channel::identity_of_file() const {
  if (input) return input->identity();
  return identity;
}

// The order of the checks decides which error is raised when several apply: the name, the channel
// number, the channel already in use, the record length, then the file already open elsewhere. The
// map gains its entry last, so a refused open leaves the number free.
void Channels::open(std::string_view name, int channel, int record_length, FileMode mode) {
  QualifiedName qualified = qualify(name);
  if (channel < first_channel || channel > last_channel) {
    errors::raise(errors::code::bad_file_name_or_number);
  }
  if (open_.contains(channel)) errors::raise(errors::code::file_already_open);
  // The default, -1, passes and gives blocks of 512 bytes; 128 gives blocks of 128; 0 and -2
  // raise.
  if (record_length <= 0 && record_length != default_record_length) {
    errors::raise(errors::code::illegal_function_call);
  }
  const std::size_t block_size = record_length == default_record_length
                                     ? default_block_size
                                     : static_cast<std::size_t>(record_length);
  // An output file is known by its name's identity from the start; an input file by the file
  // that is open, asked only when another open or a file operation needs it.
  std::optional<platform::FileIdentity> identity;
  if (mode == FileMode::output) {
    identity = host_.identify(qualified.text);
    // Only an output open is compared with the files on the other channels; input opens skip this,
    // so two channels may read one file. The identity just found is passed on to spare the host a
    // second question.
    if (is_open(qualified, identity)) errors::raise(errors::code::file_already_open);
  }

  Channel opened{std::move(qualified), std::move(identity), mode, nullptr, nullptr};
  if (mode == FileMode::input) {
    try {
      opened.input =
          std::make_unique<InputBuffer>(host_.open_for_reading(opened.name.text), block_size);
    } catch (const platform::HostError& failure) {
      raise_for(FileOperation::open_for_input, failure.answer());
    }
  } else {
    try {
      opened.output =
          std::make_unique<OutputBuffer>(host_.open_for_writing(opened.name.text), block_size);
    } catch (const platform::HostError& failure) {
      raise_for(FileOperation::open_for_output, failure.answer());
    }
  }
  open_.emplace(channel, std::move(opened));
}

void Channels::close(int channel) {
  const auto found = open_.find(channel);
  if (found == open_.end()) return;
  // Taken out first: whatever the commit raises, the channel is closed.
  Channel closing = std::move(found->second);
  open_.erase(found);
  if (!closing.output) return;
  if (!holding_) {
    closing.output->commit();
    return;
  }
  // An error here leaves the file out of `held_`, and the channel number is already free.
  closing.output->finish();
  held_.push_back({std::move(closing.name), std::move(closing.output)});
}

void Channels::hold_closes() {
  holding_ = true;
}

void Channels::commit_held(const std::vector<std::string_view>& names) {
  // Emptying the member first means that a commit that raises leaves nothing held: the remaining
  // files go with the local list.
  std::vector<Held> held = std::move(held_);
  held_.clear();
  holding_ = false;
  for (const std::string_view name : names) {
    const QualifiedName qualified = qualify(name);
    for (Held& file : held) {
      if (file.output && file.name.text == qualified.text) {
        // Moved out before the commit, so the entry is spent even if the commit raises, and a
        // repeated name finds nothing to commit again.
        std::unique_ptr<OutputBuffer> output = std::move(file.output);
        output->commit();
      }
    }
  }
  // Whatever was not named is dropped with `held`, which discards it.
}

void Channels::commit_one_held(std::string_view name) {
  const QualifiedName qualified = qualify(name);
  for (Held& file : held_) {
    // Spent entries remain in `held_` with a null `output`, which this test skips.
    if (file.output && file.name.text == qualified.text) {
      std::unique_ptr<OutputBuffer> output = std::move(file.output);
      output->commit();
    }
  }
}

void Channels::stage_held(std::string_view name) {
  const QualifiedName qualified = qualify(name);
  for (Held& file : held_) {
    if (file.output && file.name.text == qualified.text) file.output->stage();
  }
}

void Channels::close_all() {
  if (holding_) {
    // The set does not take effect: the files open for it and the ones held are dropped.
    held_.clear();
    for (auto& [number, open] : open_) {
      if (open.output) open.output->discard();
    }
    open_.clear();
    holding_ = false;
    return;
  }
  std::exception_ptr first_failure;
  // `close()` erases the entry before it can raise, so the loop ends even when commits fail. With
  // channels 1, 2 and 3 open and 2 failing, 3 is still closed before the error of 2 is raised
  // again.
  while (!open_.empty()) {
    try {
      close(open_.begin()->first);
    } catch (const errors::RaisedError&) {
      // Later errors are dropped; only the first reaches the caller.
      if (!first_failure) first_failure = std::current_exception();
    }
  }
  if (first_failure) std::rethrow_exception(first_failure);
}

// The reference points into the map and holds only until that channel is closed or erased.
Channels::Channel& Channels::open_channel(int channel) {
  const auto found = open_.find(channel);
  if (found == open_.end()) errors::raise(errors::code::bad_file_name_or_number);
  return found->second;
}

InputBuffer& Channels::input_of(int channel) {
  Channel& open = open_channel(channel);
  if (open.mode != FileMode::input) errors::raise(errors::code::bad_file_mode);
  return *open.input;
}

bool Channels::end_of_file(int channel) {
  return input_of(channel).at_end();
}

bool Channels::end_of_weight_list(int channel) {
  InputBuffer& input = input_of(channel);
  skip_blank_lines(input);
  return input.at_end();
}

std::string Channels::read_text_item(int channel) {
  return files::read_text_item(input_of(channel));
}

errors::Single Channels::read_number_item(int channel) {
  return files::read_number_item(input_of(channel));
}

void Channels::write(int channel, std::string_view bytes) {
  Channel& open = open_channel(channel);
  if (open.mode != FileMode::output) errors::raise(errors::code::bad_file_mode);
  // A short write discards the file; the channel goes with it, whatever else happens.
  struct FreeIfClosed {
    std::map<int, Channel>& open;
    int channel;
    ~FreeIfClosed() {
      // Looked up again by number, because erasing needs the iterator. The erase ends the life of
      // the entry that `open` in `write()` refers to, so nothing may use that reference after the
      // guard has run.
      const auto found = open.find(channel);
      if (found != open.end() && found->second.output->closed()) open.erase(found);
    }
  } free_if_closed{open_, channel};
  open.output->put(bytes);
}

void Channels::write_text_line(int channel, std::string_view text) {
  write(channel, std::string(text) + std::string(line_end));
}

void Channels::write_number_line(int channel, errors::Single value) {
  write(channel, printed_number(value) + std::string(line_end));
}

void Channels::write_text_with_zone_separator(int channel, std::string_view text) {
  write(channel, text);
  // At column 20, 20 % 14 is 6 and 8 spaces lead to column 28; text that ends exactly at 28 gets
  // 14 more.
  const std::size_t column = open_channel(channel).output->output_column();
  write(channel, std::string(print_zone_width - column % print_zone_width, ' '));
}

bool Channels::any_output_open() const {
  for (const auto& [number, open] : open_) {
    if (open.mode == FileMode::output) return true;
  }
  return false;
}

// Asks the host on each call, even when the names alone would settle it.
bool Channels::is_open(const QualifiedName& name) const {
  return is_open(name, host_.identify(name.text));
}

bool Channels::is_open(const QualifiedName& name,
                       const std::optional<platform::FileIdentity>& identity) const {
  for (const auto& [number, open] : open_) {
    if (open.name.text == name.text) return true;
    // Without a known identity only the names count: an empty optional would otherwise equal that
    // of any open file the host cannot identify.
    if (identity && open.identity_of_file() == identity) return true;
  }
  return false;
}

}  // namespace korvalto::files
