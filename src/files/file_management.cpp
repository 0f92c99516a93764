/*
 * Deletes and copies files by name through the host, raising each refusal as one of the diary's
 * error codes. Names are qualified first, and the qualified form serves both the test against the
 * open channel and the host call. A HostError is caught around its own call, because raise_for
 * needs the operation to choose the code. The host and the channel are held by reference and must
 * outlive the object.
 */
#include "files/file_management.h"

#include <string>
#include <vector>

#include "errors/raised_error.h"
#include "files/host_answer_codes.h"
#include "files/qualified_name.h"

namespace korvalto::files {
namespace {

// Names in the delete and the copies are bad when empty, as every other bad name is.
QualifiedName qualify_managed(std::string_view name) {
  if (name.empty()) errors::raise(errors::code::bad_file_name);
  return qualify(name);
}

// A name of a copy, the one copied or the one made: not open.
QualifiedName qualify_for_copy(std::string_view name, const Channel& channel) {
  QualifiedName qualified = qualify_managed(name);
  if (channel.is_open(qualified)) errors::raise(errors::code::file_already_open);
  return qualified;
}

}  // namespace

FileManagement::FileManagement(platform::HostFiles& host, const Channel& channel)
    : host_(host), channel_(channel) {}

void FileManagement::delete_file(std::string_view name) {
  const QualifiedName qualified = qualify_managed(name);
  std::vector<std::string> matches;
  try {
    matches = host_.match(qualified.text);
  } catch (const platform::HostError& failure) {
    raise_for(FileOperation::search_files, failure.answer());
  }
  // Tested before the channel, so an open file that the search does not find gives 53, not 55.
  if (matches.empty()) errors::raise(errors::code::file_not_found);
  if (channel_.is_open(qualified)) errors::raise(errors::code::file_already_open);

  const std::string directory = qualified.directory_part();
  // A refusal ends the loop: with three matches and the second refused, the first is already gone
  // and the third stays.
  for (const std::string& match : matches) {
    try {
      host_.remove(directory + match);
    } catch (const platform::HostError& failure) {
      raise_for(FileOperation::delete_file, failure.answer());
    }
  }
}

void FileManagement::copy_to_new_name(std::string_view old_name, std::string_view new_name) {
  // The new name is checked first: if it is empty while the old file is open, the error is 64, not
  // 55.
  const QualifiedName new_qualified = qualify_for_copy(new_name, channel_);
  const QualifiedName old_qualified = qualify_for_copy(old_name, channel_);
  try {
    host_.copy_to_new_name(old_qualified.text, new_qualified.text);
  } catch (const platform::HostError& failure) {
    raise_for(FileOperation::copy_to_new_name, failure.answer());
  }
}

void FileManagement::copy_over_in_one_step(std::string_view old_name, std::string_view new_name) {
  const QualifiedName new_qualified = qualify_for_copy(new_name, channel_);
  const QualifiedName old_qualified = qualify_for_copy(old_name, channel_);
  try {
    host_.copy_over_in_one_step(old_qualified.text, new_qualified.text);
  } catch (const platform::HostError& failure) {
    // Access denied becomes 75 here, but 58 in copy_to_new_name.
    raise_for(FileOperation::copy_over_in_one_step, failure.answer());
  }
}

}  // namespace korvalto::files
