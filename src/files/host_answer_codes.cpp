#include "files/host_answer_codes.h"

#include <array>

#include "errors/raised_error.h"

namespace korvalto::files {
namespace {

using platform::HostAnswer;

struct AnswerCodes {
  HostAnswer answer;
  // One code per FileOperation, in its order.
  std::array<std::uint16_t, 8> codes;
};

// Sharing and lock violations give 70 and the critical device errors (a write-protected or
// read-only medium 70, any other device failure 57) take the place of every other answer.
// Access denied is 75 but for the copy to a new name, where it mostly means that the new name
// exists (58), and the delete's search, where any refusal means that nothing matches (53). An
// open refused for want of a directory entry or a file handle is 67; any other refusal is 53
// for an input open and 67 for an output open. A short write is 61.
// A copy names a file twice: a missing file is 53, a missing directory 76. Where the host
// copies the bytes in place of a hard link, it creates a file (no directory entry 67) and
// writes it (a short write 61, any other refusal 75). Another device never reaches it: the
// host copies the bytes then. The copy over a file answers as the copy to a new name does, but
// access denied is the old file's refusal (a read-only history, no ordinary file): 75, as for
// an open for output.
// clang-format off
//                                        input output read write search delete copy over
constexpr std::array<AnswerCodes, 10> answer_codes{{
    {HostAnswer::file_not_found,     {53,   53,    75,  75,   53,    53,    53,  53}},
    {HostAnswer::path_not_found,     {76,   76,    75,  75,   53,    53,    76,  76}},
    {HostAnswer::access_denied,      {75,   75,    75,  75,   53,    75,    58,  75}},
    {HostAnswer::sharing_violation,  {70,   70,    70,  70,   70,    70,    70,  70}},
    {HostAnswer::no_directory_entry, {67,   67,    75,  75,   53,    53,    67,  67}},
    {HostAnswer::write_protected,    {70,   70,    70,  70,   70,    70,    70,  70}},
    {HostAnswer::disk_full,          {67,   67,    75,  61,   53,    53,    61,  61}},
    {HostAnswer::device_error,       {57,   57,    57,  57,   57,    57,    57,  57}},
    {HostAnswer::not_same_device,    {53,   67,    75,  75,   53,    53,    75,  75}},
    {HostAnswer::other,              {53,   67,    75,  75,   53,    53,    75,  75}},
}};
// clang-format on

}  // namespace

std::uint16_t error_code_for(FileOperation operation, HostAnswer answer) {
  for (const AnswerCodes& row : answer_codes) {
    if (row.answer == answer) return row.codes[static_cast<std::size_t>(operation)];
  }
  return errors::code::path_file_access_error;
}

void raise_for(FileOperation operation, HostAnswer answer) {
  errors::raise(error_code_for(operation, answer));
}

}  // namespace korvalto::files
