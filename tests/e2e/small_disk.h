#pragma once

#include <cstddef>
#include <string>

namespace korvalto::e2e {

// A small tmpfs mounted over a directory for as long as it lives, for the faults of a real
// file system: a disk that fills, one mounted read-only. Only root may mount, and a container
// may forbid even root: mounted() then says no, and the test uses the fault shim instead.
class SmallDisk {
 public:
  SmallDisk(const std::string& directory, std::size_t bytes);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  // Fills every block that is left with a file of that name; the disk takes no byte more.
  void fill(const std::string& filler_name);
  // Gives one block of the filler back.
  void free_one_block(const std::string& filler_name);
  // Mounts it again read-only (true) or writable; false when the system refuses.
  bool set_read_only(bool read_only);

 private:
  std::string directory_;
  bool mounted_ = false;
};

}  // namespace korvalto::e2e
