#include "platform/linux/files/host_error_map.h"

#include <array>
#include <cerrno>

namespace korvalto::platform::linux_host {
namespace {

struct ErrorAnswer {
  int error_number;
  HostAnswer naming;
  HostAnswer data;
};

using enum HostAnswer;

// Linux has no extended error: which condition is a sharing violation, which a full directory
// and which a full disk is said here. A full disk or quota is a full directory while a file is
// being created, and the short write of a full disk while data is written.
// clang-format off
constexpr std::array<ErrorAnswer, 26> error_answers{{
    {ENOENT,       file_not_found,     file_not_found},
    {ENOTDIR,      path_not_found,     path_not_found},
    {ENAMETOOLONG, path_not_found,     path_not_found},
    {ELOOP,        path_not_found,     path_not_found},
    {EACCES,       access_denied,      access_denied},
    {EPERM,        access_denied,      access_denied},
    {EISDIR,       access_denied,      access_denied},
    {EEXIST,       access_denied,      access_denied},
    {ENOTEMPTY,    access_denied,      access_denied},
    {EBADF,        access_denied,      access_denied},
    {ETXTBSY,      sharing_violation,  sharing_violation},
    {EBUSY,        sharing_violation,  sharing_violation},
    {EAGAIN,       sharing_violation,  sharing_violation},
    {EDEADLK,      sharing_violation,  sharing_violation},
    {EROFS,        write_protected,    write_protected},
    {ENOSPC,       no_directory_entry, disk_full},
    {EDQUOT,       no_directory_entry, disk_full},
    {EFBIG,        disk_full,          disk_full},
    {EMLINK,       no_directory_entry, no_directory_entry},
    {EMFILE,       no_directory_entry, no_directory_entry},
    {ENFILE,       no_directory_entry, no_directory_entry},
    {EIO,          device_error,       device_error},
    {ENXIO,        device_error,       device_error},
    {ENODEV,       device_error,       device_error},
    {ESTALE,       device_error,       device_error},
    {EXDEV,        not_same_device,    not_same_device},
}};
// clang-format on

}  // namespace

HostAnswer host_answer_for(int error_number, HostStep step) {
  for (const ErrorAnswer& row : error_answers) {
    if (row.error_number == error_number) return step == HostStep::naming ? row.naming : row.data;
  }
  return other;
}

void throw_host_error(int error_number, HostStep step) {
  throw HostError(host_answer_for(error_number, step));
}

}  // namespace korvalto::platform::linux_host
