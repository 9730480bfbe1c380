#pragma once
// Reading and writing AMF3 values in a file, the way the settings store uses it.
//
// Every failure is logged with vimo::trace and thrown as FileError; the caller catches it
// and carries on with what it had.
//
// Writing is atomic: writeObject() only buffers, and close() writes a temporary file in
// the same folder, syncs it and renames it over the target, keeping the target's mode.
// A crash or a failed write leaves the old file or the new one, never a torn file.
//
// Reading opens without blocking and refuses anything but a regular file, so a FIFO or
// a device in the file's place cannot hang the game.
#include "platform/amf/Value.h"
#include "platform/files/File.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace vimo {

class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class FileMode { READ, WRITE };

class FileStream {
public:
    FileStream() = default;
    // A stream still open for writing commits its buffer; a failure is only logged here.
    ~FileStream();
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // READ loads the whole file; WRITE creates missing folders and starts an empty buffer.
    void open(const File& file, FileMode mode);
    bool isOpen() const { return open_; }

    // One AMF3 value from the current position; FileError at the end or on bad data.
    Value readObject();
    size_t position() const { return position_; }
    size_t bytesAvailable() const {
        return open_ && mode_ == FileMode::READ ? data_.size() - position_ : 0;
    }

    void writeObject(const Value& value);

    // For WRITE, puts the buffered bytes in place (FileError when that fails, and the
    // old file is kept). The stream is closed afterwards either way.
    void close();
    // For WRITE: close() waits until the new file and its name are on the disk (the default,
    // set again by open()). Without that wait the replacement is still atomic for every
    // reader, but a crash soon after may lose it: for bytes that can be made again as they
    // are, like settings that are all defaults.
    void setDurable(bool durable) { durable_ = durable; }

    // Removes the temporary files an interrupted save of `target` left in its folder
    // (".<name>.XXXXXX"); answers how many. Call it before the first save of a run. A save
    // holds a lock on its temporary file until the file has its name, so the one of another
    // game still running is left alone.
    static int removeStaleTemporaries(const File& target);

private:
    [[noreturn]] void failWith(const std::string& message) const;
    void commit();

    File file_;
    FileMode mode_ = FileMode::READ;
    bool open_ = false;
    bool durable_ = true;
    std::vector<uint8_t> data_;  // the file's bytes (READ) or the buffer to write (WRITE)
    size_t position_ = 0;
};

}  // namespace vimo
