// Small files beside the game: reads that never wait on something that is not a file, and
// replacements that a crash or a power cut cannot leave half written. Not traced: a replay sees
// the save through `watch save.bin`.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>

#include "kit/kit.h"

namespace {

// Closes a descriptor on every path out.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now, reporting a failed close (a write that did not make it).
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return fd >= 0 && ::close(fd) == 0;
    }

  private:
    int fd_;
};

bool IsRegular(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

bool WriteAll(int fd, const unsigned char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The regular file that `name` stands for: itself, or the target of its symbolic link(s). Empty
// when it exists as anything else; `name` itself when nothing is there yet.
std::string RegularTarget(const char* name) {
    struct stat link {};
    if (::lstat(name, &link) != 0) return errno == ENOENT ? name : std::string();
    if (S_ISREG(link.st_mode)) return name;
    struct stat st {};
    if (!S_ISLNK(link.st_mode) || ::stat(name, &st) != 0 || !S_ISREG(st.st_mode)) return {};
    std::unique_ptr<char, decltype(&std::free)> full(::realpath(name, nullptr), &std::free);
    return full ? std::string(full.get()) : std::string();
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

int ReadSmallFile(const char* name, void* buffer, int size) {
    if (!name || !buffer || size < 0) return -1;
    struct stat st {};
    if (::stat(name, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    // Not blocking, in case something else has taken the name since it was looked at.
    Descriptor fd(::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0 || !IsRegular(fd.get())) return -1;
    auto* out = static_cast<unsigned char*>(buffer);
    int got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd.get(), out + got, static_cast<size_t>(size - got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<int>(n);
    }
    return got;
}

int ReplaceSmallFile(const char* name, const void* data, int size) {
    if (!name || !*name || (!data && size > 0) || size < 0) return -1;
    const std::string target = RegularTarget(name);
    if (target.empty()) return -1;
    // A file that exists but may not be written keeps its content.
    if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0) return -1;
    const std::string temp = target + ".tmp";
    // A new file of our own: whatever holds the name (a file left by a crash, or a link to some
    // other file) goes first, so that nothing else is ever written through it.
    ::unlink(temp.c_str());
    Descriptor fd(::open(temp.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (fd.get() < 0) return -1;
    bool ok = true;
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) ok = ::fchmod(fd.get(), old.st_mode & 07777) == 0;
    ok = ok &&
         WriteAll(fd.get(), static_cast<const unsigned char*>(data), static_cast<size_t>(size));
    ok = ok && ::fsync(fd.get()) == 0;
    ok = fd.Close() && ok;
    if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return -1;
    }
    // The rename itself reaches the disk with the folder.
    Descriptor folder(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0) ::fsync(folder.get());
    return 0;
}
