#pragma once
// Makes file permissions bind for the life of the object, also when the tests run as root:
// the thread gives up the capabilities that let root read, write and chmod any file, and
// gets them back afterwards. For any other user permissions bind anyway.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vimo::test {

class FilePermissionsBind {
public:
    FilePermissionsBind() {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (geteuid() != 0 || syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        dropped_ = syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~FilePermissionsBind() {
        if (dropped_) syscall(SYS_capset, &header_, saved_);
    }
    FilePermissionsBind(const FilePermissionsBind&) = delete;
    FilePermissionsBind& operator=(const FilePermissionsBind&) = delete;

    // False only for root when the capabilities could not be given up.
    bool binding() const { return geteuid() != 0 || dropped_; }

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
};

} // namespace vimo::test
