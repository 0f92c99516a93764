/*
 * Keeps at most one file in `open_`, with an input or an output buffer according to its mode, and
 * sends every read through `input()` and every write through `write()`, which check that the
 * channel is open and in the right mode. Closing an output file commits it at once, unless
 * `hold_closes()` came first: then the file moves to `held_` and waits there for `commit_held()`
 * or `commit_one_held()`. While closes are held, `close_all()` drops the open file and the held
 * ones together.
 */
#include "files/channel.h"

#include <utility>

#include "errors/raised_error.h"
#include "files/host_answer_codes.h"
#include "files/item_reader.h"
#include "files/printed_number.h"

namespace korvalto::files {
namespace {

constexpr std::size_t block_size = 512;
constexpr std::size_t print_zone_width = 14;
constexpr std::string_view line_end = "\r\n";

}  // namespace

Channel::Channel(platform::HostFiles& host) : host_(host) {}

std::optional<platform::FileIdentity> Channel::FileOnChannel::identity_of_file() const {
  if (input) return input->identity();
  return identity;
}

// The name is qualified before the channel is tested, so a bad name is reported even while a file
// is open. `open_` is filled last: an open that raises leaves the channel closed.
void Channel::open(std::string_view name, FileMode mode) {
  QualifiedName qualified = qualify(name);
  if (open_) errors::raise(errors::code::file_already_open);
  // An output file is known by its name's identity from the start; an input file by the file
  // that is open, asked only when a file operation needs it.
  std::optional<platform::FileIdentity> identity;
  if (mode == FileMode::output) identity = host_.identify(qualified.text);

  FileOnChannel opened{std::move(qualified), std::move(identity), mode, nullptr, nullptr};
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
  open_.emplace(std::move(opened));
}

void Channel::close() {
  if (!open_) return;
  // Taken out first: whatever the commit raises, the channel is closed.
  FileOnChannel closing = std::move(*open_);
  open_.reset();
  // An input file has nothing to commit; its buffer goes with `closing`.
  if (!closing.output) return;
  if (!holding_) {
    closing.output->commit();
    return;
  }
  // If this raises, the file never reaches `held_` and so cannot be committed later.
  closing.output->sync();
  held_.push_back({std::move(closing.name), std::move(closing.output)});
}

void Channel::hold_closes() {
  holding_ = true;
}

void Channel::commit_held(const std::vector<std::string_view>& names) {
  // The list becomes local and the holding ends before the first commit, so when a commit raises,
  // the files not yet committed are dropped with `held`.
  std::vector<Held> held = std::move(held_);
  held_.clear();
  holding_ = false;
  for (const std::string_view name : names) {
    const QualifiedName qualified = qualify(name);
    for (Held& file : held) {
      // A committed file stays in the list with a null `output`; the test passes over it when a
      // name is given twice or `commit_one_held()` has already taken the file.
      if (file.output && file.name.text == qualified.text) {
        std::unique_ptr<OutputBuffer> output = std::move(file.output);
        output->commit();
      }
    }
  }
  // Whatever was not named is dropped with `held`, which discards it.
}

void Channel::commit_one_held(std::string_view name) {
  const QualifiedName qualified = qualify(name);
  for (Held& file : held_) {
    if (file.output && file.name.text == qualified.text) {
      std::unique_ptr<OutputBuffer> output = std::move(file.output);
      output->commit();
    }
  }
}

void Channel::stage_held(std::string_view name) {
  const QualifiedName qualified = qualify(name);
  for (Held& file : held_) {
    // The output stays in its entry here, since it has still to be committed.
    if (file.output && file.name.text == qualified.text) file.output->stage();
  }
}

void Channel::close_all() {
  if (!holding_) {
    close();
    return;
  }
  // The set does not take effect: the file open for it and the ones held are dropped.
  held_.clear();
  if (open_ && open_->output) open_->output->discard();
  open_.reset();
  holding_ = false;
}

Channel::FileOnChannel& Channel::file_on_channel() {
  if (!open_) errors::raise(errors::code::bad_file_name_or_number);
  return *open_;
}

InputBuffer& Channel::input() {
  FileOnChannel& open = file_on_channel();
  if (open.mode != FileMode::input) errors::raise(errors::code::bad_file_mode);
  return *open.input;
}

bool Channel::end_of_file() {
  return input().at_end();
}

bool Channel::end_of_weight_list() {
  InputBuffer& bytes = input();
  skip_blank_lines(bytes);
  return bytes.at_end();
}

std::string Channel::read_text_item() {
  return files::read_text_item(input());
}

errors::Single Channel::read_number_item() {
  return files::read_number_item(input());
}

void Channel::write(std::string_view bytes) {
  FileOnChannel& open = file_on_channel();
  if (open.mode != FileMode::output) errors::raise(errors::code::bad_file_mode);
  // A short write discards the file; the channel goes with it, whatever else happens.
  struct FreeIfClosed {
    // Built after the mode check, so `output` is not null when the destructor looks at it, on a
    // normal return as on an exception.
    std::optional<FileOnChannel>& open;
    ~FreeIfClosed() {
      if (open && open->output->closed()) open.reset();
    }
  } free_if_closed{open_};
  open.output->write(bytes);
}

void Channel::write_text_line(std::string_view text) {
  write(std::string(text) + std::string(line_end));
}

void Channel::write_number_line(errors::Single value) {
  write(printed_number(value) + std::string(line_end));
}

void Channel::write_text_with_zone_separator(std::string_view text) {
  write(text);
  // Taken after the text is out, so it counts what already stands on the line. At column 5, 9
  // spaces follow; at column 14, a full 14, so the separator is never empty.
  const std::size_t column = file_on_channel().output->output_column();
  write(std::string(print_zone_width - column % print_zone_width, ' '));
}

bool Channel::output_open() const {
  return open_ && open_->mode == FileMode::output;
}

bool Channel::is_open(const QualifiedName& name) const {
  if (!open_) return false;
  if (open_->name.text == name.text) return true;
  const std::optional<platform::FileIdentity> identity = host_.identify(name.text);
  // Two empty optionals compare equal, so the first test is needed: a file the host cannot
  // identify must not match another such file.
  return identity && open_->identity_of_file() == identity;
}

}  // namespace korvalto::files
