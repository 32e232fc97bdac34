/*
 * Maps a regular file read-only through POSIX calls and returns it as a shared object whose
 * destructor unmaps it, with failures turned into exceptions by one helper.
 */
#include "core/soundfont/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace pindrake::core::soundfont {
namespace {

[[noreturn]] void fail(const std::filesystem::path& path, const char* what, int error) {
  throw std::runtime_error(std::string("cannot ") + what + " " + path.string() + ": " +
                           std::strerror(error));
}

}  // namespace

std::shared_ptr<const MappedFile> MappedFile::open(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail(path, "open", errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    // close() may overwrite errno, so the reason is saved first.
    const int e = errno;
    ::close(fd);
    fail(path, "read", e);
  }
  // A directory opens with O_RDONLY too, so the type is checked; no call has failed here, hence
  // the explicit EINVAL.
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    fail(path, "read", EINVAL);
  }
  const auto size = static_cast<std::size_t>(st.st_size);
  void* data = nullptr;
  // mmap rejects a length of zero, so an empty file keeps a null pointer and size 0, and the
  // destructor skips munmap.
  if (size > 0) {
    data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (data == MAP_FAILED) {
      const int e = errno;
      ::close(fd);
      fail(path, "map", e);
    }
  }
  // The mapping holds the file; the descriptor is not needed any more.
  ::close(fd);
  return std::shared_ptr<const MappedFile>(new MappedFile(static_cast<const uint8_t*>(data), size));
}

MappedFile::~MappedFile() {
  if (size_ > 0) ::munmap(const_cast<uint8_t*>(data_), size_);
}

}  // namespace pindrake::core::soundfont
