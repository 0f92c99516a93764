/*
 * Gathers bytes into blocks for a host file and turns the host's failures into raised errors. A
 * null `file_` means closed; sync, stage and commit share write_out(), which empties the buffer
 * first and discards the file once `block_lost_` is set.
 */
#include "files/output_buffer.h"

#include <span>
#include <utility>

#include "errors/raised_error.h"
#include "files/host_answer_codes.h"

namespace korvalto::files {

OutputBuffer::OutputBuffer(std::unique_ptr<platform::WritableFile> file, std::size_t block_size)
    : file_(std::move(file)), block_size_(block_size) {
  buffer_.reserve(block_size);
}

OutputBuffer::~OutputBuffer() {
  discard();
}

void OutputBuffer::write(std::string_view bytes) {
  for (const char c : bytes) {
    buffer_.push_back(c);
    // Unsigned, so that bytes above 127 count as columns where char is signed.
    const auto code = static_cast<unsigned char>(c);
    if (code == '\r') {
      output_column_ = 0;
    } else if (code >= 32) {
      ++output_column_;
    }
    if (buffer_.size() == block_size_) write_block();
  }
}

void OutputBuffer::write_block() {
  // The block leaves the buffer before the host sees it, so a raise leaves the buffer empty and no
  // block is sent twice.
  const std::vector<char> block = std::exchange(buffer_, {});
  buffer_.reserve(block_size_);
  if (block_lost_) return;  // the file will be discarded; nothing more reaches the host
  try {
    file_->write(std::as_bytes(std::span(block)));
  } catch (const platform::HostError& failure) {
    if (failure.answer() == platform::HostAnswer::disk_full) {
      discard();
      errors::raise(errors::code::disk_full);
    }
    block_lost_ = true;
    raise_for(FileOperation::write_block, failure.answer());
  }
}

void OutputBuffer::sync() {
  if (!closed() && !synced_) write_out(&platform::WritableFile::sync);
  synced_ = true;
}

void OutputBuffer::commit() {
  if (closed()) return;
  write_out(&platform::WritableFile::commit);
  // Dropped only after a commit that did not raise, so the destructor's discard() finds no file to
  // undo.
  file_.reset();
}

void OutputBuffer::stage() {
  if (!closed()) write_out(&platform::WritableFile::stage);
}

void OutputBuffer::write_out(void (platform::WritableFile::*make_durable)()) {
  if (block_lost_) {
    discard();
    return;
  }
  if (!buffer_.empty()) write_block();
  try {
    ((*file_).*make_durable)();
  } catch (const platform::HostError& failure) {
    discard();
    raise_for(FileOperation::write_block, failure.answer());
  }
}

void OutputBuffer::discard() noexcept {
  if (file_) file_->discard();
  file_.reset();
}

}  // namespace korvalto::files
