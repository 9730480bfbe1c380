#include "platform/files/FileStream.h"

#include "platform/Log.h"
#include "platform/amf/Amf3.h"
#include "platform/files/WriteAll.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace vimo {

namespace fs = std::filesystem;

namespace {

// Settings are a few hundred bytes; refuse to pull a runaway file into memory.
constexpr size_t kMaxReadSize = 64u << 20;

std::string lastError() { return std::error_code(errno, std::generic_category()).message(); }

// Reads the whole file into out; gives "" on success, else what went wrong.
std::string readWholeFile(const std::string& path, std::vector<uint8_t>& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);  // a FIFO must not block
    if (fd < 0) return lastError();
    struct stat info;
    std::string error;
    if (fstat(fd, &info) != 0) {
        error = lastError();
    } else if (!S_ISREG(info.st_mode)) {
        error = "not a regular file";
    } else if (size_t(info.st_size) > kMaxReadSize) {
        error = "file too large (" + std::to_string(info.st_size) + " bytes)";
    } else {
        out.resize(size_t(info.st_size));
        size_t done = 0;
        while (done < out.size()) {
            ssize_t n = ::read(fd, out.data() + done, out.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = lastError();
                break;
            }
            if (n == 0) break;  // shrank while we read: keep what is there
            done += size_t(n);
        }
        out.resize(done);
    }
    ::close(fd);
    return error;
}

fs::path folderOf(const fs::path& path) {
    fs::path folder = path.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// The temporary file of a save is ".<name>.XXXXXX" beside its target, the X's filled in
// by mkostemp.
constexpr size_t kTempSuffix = 6;
std::string temporaryPrefix(const fs::path& target) { return "." + target.filename().string() + "."; }

bool isTemporaryOf(const std::string& leaf, const std::string& prefix) {
    if (leaf.size() != prefix.size() + kTempSuffix || leaf.compare(0, prefix.size(), prefix) != 0) return false;
    return std::all_of(leaf.begin() + std::ptrdiff_t(prefix.size()), leaf.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// A save keeps the permissions of the file it replaces; a new file gets 0644.
mode_t modeFor(const std::string& target) {
    struct stat info;
    if (::stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return info.st_mode & 07777;
    return 0644;
}

// Makes the temporary file of a save and takes an exclusive lock on it, which the save holds
// until the file has its final name: the start-up clean-up of another game removes only the
// temporary files it can lock. That clean-up may take a name between its making and the lock;
// the save then goes on under a new name. Gives the descriptor, or -1 with `error` set.
int lockedTemporary(const std::string& pattern, std::string& path, std::string& error) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        int fd = mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) {
            error = lastError();
            return -1;
        }
        struct stat mine, named;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &mine) == 0 && ::lstat(name.data(), &named) == 0 &&
            mine.st_dev == named.st_dev && mine.st_ino == named.st_ino) {
            path = name.data();
            return fd;
        }
        ::close(fd);  // a clean-up holds or has removed the name; it decides what becomes of it
    }
    error = "another game's clean-up kept taking the temporary files";
    return -1;
}

// Writes bytes to a temporary file beside target, syncs it and renames it over target,
// then syncs the folder so the rename itself survives a crash (without `durable`, the system
// writes both back when it likes). Gives "" on success; on failure the temporary file is
// removed and target is untouched.
std::string replaceAtomically(const std::string& target, const std::vector<uint8_t>& bytes, bool durable) {
    fs::path path(target);
    fs::path folder = folderOf(path);
    std::string pattern = (folder / (temporaryPrefix(path) + std::string(kTempSuffix, 'X'))).string();

    std::string tempPath, lockError;
    int fd = lockedTemporary(pattern, tempPath, lockError);
    if (fd < 0) return "cannot create a temporary file in " + folder.string() + ": " + lockError;
    // A second descriptor keeps the lock while the first is closed (which reports late write
    // errors) and until the rename is done.
    int lockFd = ::dup(fd);
    auto discard = [&](const std::string& what) {
        std::string error = what + ": " + lastError();
        if (fd >= 0) ::close(fd);
        ::unlink(tempPath.c_str());
        if (lockFd >= 0) ::close(lockFd);
        return error;
    };
    if (lockFd < 0) return discard("dup");

    if (fchmod(fd, modeFor(target)) != 0) return discard("chmod");
    if (!writeAll(fd, bytes.data(), bytes.size())) return discard("write");
    if (durable && fsync(fd) != 0) return discard("fsync");
    int closeResult = ::close(fd);
    fd = -1;
    if (closeResult != 0) return discard("close");
    if (std::rename(tempPath.c_str(), target.c_str()) != 0) return discard("rename");
    ::close(lockFd);
    if (!durable) return {};

    int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0 || fsync(folderFd) != 0)
        trace("FileStream: could not sync folder " + folder.string() + ": " + lastError());
    if (folderFd >= 0) ::close(folderFd);
    return {};
}

}  // namespace

FileStream::~FileStream() {
    try {
        close();
    } catch (const FileError&) {
        // Already logged; a destructor has no one to tell.
    }
}

void FileStream::failWith(const std::string& message) const {
    trace("FileStream: " + message);
    throw FileError(message);
}

void FileStream::open(const File& file, FileMode mode) {
    if (open_) close();
    file_ = file;
    mode_ = mode;
    durable_ = true;
    data_.clear();
    position_ = 0;
    const std::string& path = file.nativePath();
    if (path.empty()) failWith("cannot open a file without a path");

    if (mode == FileMode::READ) {
        std::string error = readWholeFile(path, data_);
        if (!error.empty()) failWith("cannot read " + path + ": " + error);
    } else {
        if (file.isDirectory()) failWith("cannot write " + path + ": it is a folder");
        std::error_code ec;
        fs::path folder = fs::path(path).parent_path();
        if (!folder.empty()) fs::create_directories(folder, ec);
        if (ec) failWith("cannot create folder " + folder.string() + ": " + ec.message());
    }
    open_ = true;
}

Value FileStream::readObject() {
    if (!open_ || mode_ != FileMode::READ) failWith("readObject on a stream not open for reading");
    if (position_ >= data_.size()) failWith("end of file in " + file_.nativePath());
    amf3::DecodeResult result = amf3::decode(data_.data() + position_, data_.size() - position_);
    if (!result.ok)
        failWith("bad data in " + file_.nativePath() + " after offset " + std::to_string(position_) +
                 ": " + result.error);
    position_ += result.consumed;
    return std::move(result.value);
}

void FileStream::writeObject(const Value& value) {
    if (!open_ || mode_ != FileMode::WRITE) failWith("writeObject on a stream not open for writing");
    amf3::encodeTo(value, data_);
}

int FileStream::removeStaleTemporaries(const File& target) {
    fs::path path(target.nativePath());
    if (path.filename().empty()) return 0;
    const std::string prefix = temporaryPrefix(path);
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folderOf(path), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string leaf = it->path().filename().string();
        std::error_code kindError;
        if (!isTemporaryOf(leaf, prefix) || it->symlink_status(kindError).type() != fs::file_type::regular)
            continue;
        const std::string file = it->path().string();
        // A save in progress, of another running game, holds its temporary file locked.
        int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) {
            if (errno != ENOENT) trace("FileStream: cannot remove " + file + ": " + lastError());
            continue;
        }
        struct stat held, named;
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            trace("FileStream: " + file + " is being written by another running game; left alone");
        } else if (fstat(fd, &held) == 0 && ::lstat(file.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
                   held.st_ino == named.st_ino) {
            if (::unlink(file.c_str()) == 0) {
                ++removed;
                trace("FileStream: removed " + file + ", left by an interrupted save");
            } else {
                trace("FileStream: cannot remove " + file + ": " + lastError());
            }
        }
        ::close(fd);  // after the unlink: a save that made this name meanwhile finds it gone
    }
    return removed;
}

void FileStream::close() {
    if (!open_) return;
    open_ = false;
    std::vector<uint8_t> bytes = std::move(data_);
    data_.clear();
    position_ = 0;
    if (mode_ != FileMode::WRITE) return;
    std::string error = replaceAtomically(file_.nativePath(), bytes, durable_);
    if (!error.empty()) failWith("cannot write " + file_.nativePath() + ": " + error);
}

}  // namespace vimo
