/*
 * Inspects and removes what stands at a diary file's staged name, asking the host for its kind
 * first and opening it only when that is an ordinary file.
 */
#include "files/staged_file.h"

#include <memory>

#include "files/host_answer_codes.h"
#include "files/small_file.h"

namespace korvalto::files {

StagedFile staged_file(platform::HostFiles& host, const std::string& name, std::size_t limit) {
  const platform::StagedName staged = host.staged(name);
  StagedFile found{staged.kind, staged.shown, std::nullopt};
  if (staged.kind != platform::StagedKind::file) return found;
  try {
    const std::unique_ptr<platform::ReadableFile> file = host.open_staged(name);
    // A file over the limit or failing in mid-read leaves `bytes` empty while `kind` still says
    // file, so the two must be judged together.
    found.bytes = bytes_up_to(*file, limit);
  } catch (const platform::HostError&) {
    // Gone, or something else by now: no bytes to judge by.
  }
  return found;
}

void remove_staged_file(platform::HostFiles& host, const std::string& name) {
  try {
    host.remove_staged(name);
  } catch (const platform::HostError& refusal) {
    raise_for(FileOperation::delete_file, refusal.answer());
  }
}

}  // namespace korvalto::files
