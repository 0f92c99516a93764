/*
 * Plays the host's file system from a few maps, so a test can set files up, make chosen operations
 * fail and read the outcome back. Names are resolved to their stored spelling first, and that
 * spelling is the key for every later access to the file. Opening hands out a Reader over a copy
 * of the bytes, or a Writer that gathers bytes of its own and changes the named file only at its
 * commit. Staged files and files outside the diary live in maps of their own, the first under
 * upper-case names, the second under exact paths.
 */
#include "support/memory_host_files.h"

#include <algorithm>
#include <cstring>

#include "platform/file_name_case.h"

namespace korvalto::testing {

using platform::HostAnswer;
using platform::HostError;

// Owns a copy of the bytes, so a rewrite, an append or a removal after the opening does not change
// what it gives. It refers back to the host for failures and counts, so the host must outlive it.
class MemoryHostFiles::Reader : public platform::ReadableFile {
 public:
  Reader(MemoryHostFiles& host, std::string name, std::string bytes, std::uint64_t number)
      : host_(host), name_(std::move(name)), bytes_(std::move(bytes)), number_(number) {}

  // A read that is told to fail throws before it is counted; one at the end gives 0 but does
  // count. Ten bytes through a buffer of 4 come as 4, 4, 2 and 0: four calls, ten bytes.
  std::size_t read(std::span<std::byte> buffer) override {
    host_.check(Operation::read, name_);
    ++host_.read_calls_;
    const std::size_t count = std::min(buffer.size(), bytes_.size() - position_);
    std::memcpy(buffer.data(), bytes_.data() + position_, count);
    position_ += count;
    host_.bytes_read_ += count;
    return count;
  }

  std::uint64_t skip_to_last(std::uint64_t count) override {
    host_.check(Operation::read, name_);
    // Also keeps the unsigned subtraction below from wrapping. With 10 bytes and a count of 4, the
    // position becomes 6.
    if (bytes_.size() <= count) return 0;
    position_ = bytes_.size() - static_cast<std::size_t>(count);
    return position_;
  }

  // The file that was opened, whatever its name is now.
  std::optional<platform::FileIdentity> identity() const override {
    return platform::FileIdentity{1, number_, {}};
  }

 private:
  MemoryHostFiles& host_;
  std::string name_;
  std::string bytes_;
  std::uint64_t number_;
  std::size_t position_ = 0;
};

// Counts as pending from its construction until a commit, a discard or its destruction. A commit
// that fails leaves it pending, and the old file as it was.
class MemoryHostFiles::Writer : public platform::WritableFile {
 public:
  Writer(MemoryHostFiles& host, std::string name) : host_(host), name_(std::move(name)) {
    ++host_.pending_writers_;
  }
  ~Writer() override { discard(); }

  void write(std::span<const std::byte> bytes) override {
    host_.check(Operation::write, name_);
    // Recorded at once, so the sizes remain even when the writer is discarded later.
    host_.write_sizes_[name_].push_back(bytes.size());
    written_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }

  void sync() override { host_.check(Operation::sync, name_); }

  void stage() override {
    host_.check(Operation::stage, name_);
    // A copy, since commit() still needs the bytes; whatever stood at the staged name is replaced.
    host_.staged_[platform::upper_case(name_)] = {platform::StagedKind::file, written_};
    staged_ = true;
  }

  void commit() override {
    host_.check(Operation::commit, name_);
    // Only a copy staged by this writer goes; something put there by put_staged() survives a
    // commit without a stage().
    if (staged_) host_.staged_.erase(platform::upper_case(name_));
    host_.put(name_, std::move(written_));
    no_longer_pending();
  }

  void discard() noexcept override { no_longer_pending(); }

 private:
  void no_longer_pending() {
    // The flag lets the count drop once only, though the destructor discards again after a commit.
    if (pending_) --host_.pending_writers_;
    pending_ = false;
  }

  MemoryHostFiles& host_;
  std::string name_;
  std::string written_;
  bool pending_ = true;
  bool staged_ = false;
};

void MemoryHostFiles::put(const std::string& name, std::string bytes) {
  const std::string key = stored_name(name).value_or(name);
  // An existing entry is reused, so its read-only mark outlasts the new bytes and number.
  File& file = files_[key];
  file.number = ++last_number_;
  file.bytes = std::move(bytes);
}

std::optional<std::string> MemoryHostFiles::bytes(const std::string& name) const {
  const std::optional<std::string> key = stored_name(name);
  if (!key) return std::nullopt;
  return files_.at(*key).bytes;
}

std::vector<std::string> MemoryHostFiles::names() const {
  std::vector<std::string> all;
  for (const auto& [name, file] : files_) all.push_back(name);
  return all;
}

void MemoryHostFiles::make_read_only(const std::string& name) {
  // value() throws when there is no such file, so a mistyped name in a test does not pass
  // unnoticed.
  files_.at(stored_name(name).value()).read_only = true;
}

void MemoryHostFiles::put_staged(const std::string& name, platform::StagedKind kind,
                                 std::string bytes) {
  staged_[platform::upper_case(name)] = {kind, std::move(bytes)};
}

void MemoryHostFiles::fail(Operation operation, const std::string& name, HostAnswer answer) {
  failures_.push_back({{operation, name}, answer});
}

std::vector<std::size_t> MemoryHostFiles::write_sizes(const std::string& name) const {
  for (const auto& [written, sizes] : write_sizes_) {
    if (platform::same_name_ignoring_case(written, name)) return sizes;
  }
  return {};
}

// Searches name by name because the map orders its keys with regard to case; a direct lookup would
// miss "a.txt" stored as "A.TXT".
std::optional<std::string> MemoryHostFiles::stored_name(const std::string& name) const {
  for (const auto& [stored, file] : files_) {
    if (platform::same_name_ignoring_case(stored, name)) return stored;
  }
  return std::nullopt;
}

void MemoryHostFiles::check(Operation operation, const std::string& name) const {
  // The first match wins: a second fail() for the same operation and name has no effect until
  // clear_failures().
  for (const auto& [key, answer] : failures_) {
    if (key.first == operation && platform::same_name_ignoring_case(key.second, name)) {
      throw HostError(answer);
    }
  }
}

std::unique_ptr<platform::ReadableFile> MemoryHostFiles::open_for_reading(const std::string& name) {
  // Told failures come before the look for the file, so a test can make even a missing name fail
  // with its own answer.
  check(Operation::open_for_reading, name);
  const std::optional<std::string> key = stored_name(name);
  if (!key) throw HostError(HostAnswer::file_not_found);
  const File& file = files_.at(*key);
  return std::make_unique<Reader>(*this, *key, file.bytes, file.number);
}

std::unique_ptr<platform::WritableFile> MemoryHostFiles::open_for_writing(const std::string& name) {
  check(Operation::open_for_writing, name);
  const std::optional<std::string> key = stored_name(name);
  if (key && files_.at(*key).read_only) throw HostError(HostAnswer::access_denied);
  // A missing file is not created here: its name appears with the commit.
  return std::make_unique<Writer>(*this, key.value_or(name));
}

void MemoryHostFiles::remove(const std::string& name) {
  check(Operation::remove, name);
  const std::optional<std::string> key = stored_name(name);
  if (!key) throw HostError(HostAnswer::file_not_found);
  if (files_.at(*key).read_only) throw HostError(HostAnswer::access_denied);
  files_.erase(*key);
}

void MemoryHostFiles::copy_to_new_name(const std::string& from, const std::string& to) {
  check(Operation::copy_to_new_name, from);
  const std::optional<std::string> key = stored_name(from);
  if (!key) throw HostError(HostAnswer::file_not_found);
  if (stored_name(to)) throw HostError(HostAnswer::access_denied);
  // The whole entry is copied, so the new name is read-only if the old one is.
  files_.emplace(to, files_.at(*key));
}

void MemoryHostFiles::copy_over_in_one_step(const std::string& from, const std::string& to) {
  check(Operation::copy_over_in_one_step, from);
  const std::optional<std::string> key = stored_name(from);
  if (!key) throw HostError(HostAnswer::file_not_found);
  const std::optional<std::string> replaced = stored_name(to);
  if (replaced && files_.at(*replaced).read_only) throw HostError(HostAnswer::access_denied);
  files_[replaced.value_or(to)] = files_.at(*key);
}

// Finding no '/' gives npos, and npos + 1 wraps to 0, which keeps the whole name. For "sub/a.txt"
// stored as "SUB/A.TXT" the result is "A.TXT".
std::vector<std::string> MemoryHostFiles::match(const std::string& name) {
  check(Operation::match, name);
  const std::optional<std::string> key = stored_name(name);
  if (!key) return {};
  // A directory part is part of the name: the match is the stored name without it.
  return {key->substr(name.rfind('/') + 1)};
}

std::optional<platform::FileIdentity> MemoryHostFiles::identify(const std::string& name) {
  const std::optional<std::string> key = stored_name(name);
  if (key) return platform::FileIdentity{1, files_.at(*key).number, {}};
  // Files are numbered from 1, so 0 marks a missing one, and the folded name tells missing files
  // apart: "a.txt" and "A.TXT" are the same.
  return platform::FileIdentity{1, 0, platform::upper_case(name)};
}

void MemoryHostFiles::append(const std::string& name, std::span<const std::byte> bytes) {
  check(Operation::append, name);
  const std::optional<std::string> key = stored_name(name);
  if (key && files_.at(*key).read_only) throw HostError(HostAnswer::access_denied);
  const std::string added(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // Comes after both refusals, so a refused append leaves no size behind.
  write_sizes_[key.value_or(name)].push_back(bytes.size());
  if (key) {
    files_.at(*key).bytes += added;
  } else {
    put(name, added);
  }
}

platform::StagedName MemoryHostFiles::staged(const std::string& name) {
  const std::string key = platform::upper_case(name);
  const auto found = staged_.find(key);
  // The shown name is built whether or not anything is staged: "a.dat" gives ".A.DAT.staged".
  return {found == staged_.end() ? platform::StagedKind::none : found->second.kind,
          "." + key + ".staged"};
}

std::unique_ptr<platform::ReadableFile> MemoryHostFiles::open_staged(const std::string& name) {
  const auto found = staged_.find(platform::upper_case(name));
  if (found == staged_.end()) throw HostError(HostAnswer::file_not_found);
  if (found->second.kind != platform::StagedKind::file) throw HostError(HostAnswer::access_denied);
  // The reader goes by the shown name, so a failing read has to be set on ".A.DAT.staged", not on
  // "a.dat".
  return std::make_unique<Reader>(*this, staged(name).shown, found->second.bytes, 0);
}

void MemoryHostFiles::remove_staged(const std::string& name) {
  check(Operation::remove_staged, name);
  const auto found = staged_.find(platform::upper_case(name));
  // Nothing staged is no error, so a caller may clear the name without asking first.
  if (found == staged_.end()) return;
  if (found->second.kind == platform::StagedKind::directory) {
    throw HostError(HostAnswer::access_denied);
  }
  staged_.erase(found);
}

void MemoryHostFiles::put_outside(const std::string& path, std::string bytes) {
  outside_[path] = std::move(bytes);
}

void MemoryHostFiles::refuse_outside(const std::string& path, std::string refusal) {
  outside_refusals_[path] = std::move(refusal);
}

platform::OutsideFile MemoryHostFiles::open_outside(const std::string& path) {
  // A refusal wins over bytes put at the same path. Both it and a missing file are answered with a
  // null file and the words, not thrown.
  if (const auto refused = outside_refusals_.find(path); refused != outside_refusals_.end()) {
    return {nullptr, refused->second};
  }
  const auto found = outside_.find(path);
  if (found == outside_.end()) return {nullptr, "No such file or directory"};
  return {std::make_unique<Reader>(*this, path, found->second, 0), {}};
}

platform::DirectoryLock MemoryHostFiles::lock_directory() {
  ++lock_requests_;
  // Follows the latest answer, so a later request that is not granted clears it again.
  lock_held_ = lock_answer_ == platform::DirectoryLock::held;
  return lock_answer_;
}

}  // namespace korvalto::testing
