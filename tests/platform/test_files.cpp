/*
 * Saves values through FileStream into files under a fresh temporary folder per test, reads them
 * back, and checks how opening, writing and reading fail. Writes stay in memory until close (or
 * the stream's destruction), which replaces the target as a whole, keeps its permission bits and
 * leaves no stray file beside it even when the save fails. Each failure tested here throws
 * FileError and writes a log line. The fixture restores owner permissions before deleting its
 * folder, so tests that lock a folder still clean up. The last tests fix the order in which the
 * documents folder is chosen and how relative paths resolve.
 */
#include "FilePermissions.h"
#include "ScopedEnv.h"
#include "TestRuntime.h"
#include "platform/Log.h"
#include "platform/amf/Amf3.h"
#include "platform/files/File.h"
#include "platform/files/FileStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vimo {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

using test::ScopedEnv;

class FilesTest : public test::RuntimeTest {
protected:
    // A non-empty VIMO_TEST_TMP picks the parent folder, otherwise the system temp folder; mkdtemp
    // fills in the six X's in place and creates the folder, so pattern then holds the real path.
    void SetUp() override {
        const char* base = std::getenv("VIMO_TEST_TMP");
        fs::path parent = base && *base ? fs::path(base) : fs::temp_directory_path();
        fs::create_directories(parent);
        std::string pattern = (parent / "files-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }

    void TearDown() override {
        std::error_code ec;
        // Adding owner_all first lets remove_all enter a folder a test left read-only; the
        // error_code overloads keep cleanup failures from throwing in TearDown.
        fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root_, ec);
    }

    // A small object value whose score field varies, used as the payload of most saves.
    static Value settings(int score) {
        Value v = Value::object();
        v.set("spiel_score", Value::integer(score));
        v.set("hg_sound_an", Value::boolean(true));
        v.set("sprache_nr", Value::integer(2));
        return v;
    }

    // Saves one value; the file is only written by close.
    static void writeValue(const fs::path& path, const Value& value) {
        FileStream stream;
        stream.open(File(path.string()), FileMode::WRITE);
        stream.writeObject(value);
        stream.close();
    }

    static Value readValue(const fs::path& path) {
        FileStream stream;
        stream.open(File(path.string()), FileMode::READ);
        return stream.readObject();
    }

    // Puts exact bytes on disk without FileStream, for broken-file cases.
    static void writeRaw(const fs::path& path, const Bytes& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    // Sorted names of a folder's entries, used to prove that no temporary or other stray file
    // stays beside the target.
    static std::vector<std::string> entries(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root_;
};

TEST_F(FilesTest, RoundTripThroughTheDocumentsFolderCreatingMissingFolders) {
    // None of the folders below the override exist yet, so close has to create them.
    File::setDocumentsDirectoryOverride((root_ / "docs").string());
    File target = File::documentsDirectory().resolvePath("marobrenk/games/vimo/sprache.dat");
    EXPECT_EQ(target.nativePath(), (root_ / "docs/marobrenk/games/vimo/sprache.dat").string());
    EXPECT_FALSE(target.exists());

    FileStream out;
    out.open(target, FileMode::WRITE);
    out.writeObject(settings(17));
    out.writeObject(Value::string("second"));
    EXPECT_FALSE(target.exists());  // nothing reaches the disk before close
    out.close();
    EXPECT_TRUE(target.exists());
    // The folder holds only the target, so nothing used while writing remains.
    EXPECT_EQ(entries(target.parent().nativePath()), std::vector<std::string>{"sprache.dat"});

    FileStream in;
    in.open(target, FileMode::READ);
    Value first = in.readObject();
    EXPECT_EQ(first.get("spiel_score").toInt(), 17);
    EXPECT_TRUE(first.get("hg_sound_an").toBoolean());
    EXPECT_EQ(in.readObject().stringValue(), "second");
    EXPECT_EQ(in.bytesAvailable(), 0u);
    EXPECT_THROW(in.readObject(), FileError);  // end of file
}

TEST_F(FilesTest, WriteReplacesTheWholeFile) {
    fs::path path = root_ / "sprache.dat";
    Value big = settings(1);
    big.set("padding", Value::string(std::string(500, 'p')));
    // The first save is larger, so the size check below fails if the second one left old bytes
    // after its own.
    writeValue(path, big);
    writeValue(path, settings(2));

    Value back = readValue(path);
    EXPECT_EQ(back.get("spiel_score").toInt(), 2);
    EXPECT_FALSE(back.has("padding"));
    // Encoding the same value directly gives the exact length the file must have.
    EXPECT_EQ(fs::file_size(path), amf3::encode(settings(2)).size());
    EXPECT_EQ(entries(root_), std::vector<std::string>{"sprache.dat"});
}

TEST_F(FilesTest, FailedTemporaryWriteKeepsTheOldFile) {
    fs::path path = root_ / "sprache.dat";
    writeValue(path, settings(5));

    // A file size limit makes the write of the temporary file fail, even for root.
    Value big = settings(6);
    big.set("padding", Value::string(std::string(4096, 'p')));
    // The soft file-size limit drops to 1024 bytes, so the save with 4096 bytes of padding fails;
    // ignoring SIGXFSZ makes the oversized write return an error instead of ending the process.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 1024;
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    LogCapture log;
    FileStream stream;
    stream.open(File(path.string()), FileMode::WRITE);
    stream.writeObject(big);
    EXPECT_THROW(stream.close(), FileError);

    // Limit and handler come back before the checks, which write nothing but read the file.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(log.contains("cannot write " + path.string()));
    // Score 5 still reads back, so the failed save left the target untouched.
    EXPECT_EQ(readValue(path).get("spiel_score").toInt(), 5);
    EXPECT_EQ(entries(root_), std::vector<std::string>{"sprache.dat"});  // no temporary left
}

TEST_F(FilesTest, DirectoryInTheWayAtCloseFailsCleanly) {
    fs::path path = root_ / "sprache.dat";
    FileStream stream;
    stream.open(File(path.string()), FileMode::WRITE);
    stream.writeObject(settings(3));
    // A folder now sits at the target path, so close cannot replace it; the folder and its content
    // must survive the failure.
    fs::create_directories(path / "keep");

    LogCapture log;
    EXPECT_THROW(stream.close(), FileError);
    EXPECT_FALSE(stream.isOpen());
    EXPECT_TRUE(log.contains("cannot write"));
    EXPECT_TRUE(fs::is_directory(path / "keep"));
    EXPECT_EQ(entries(root_), std::vector<std::string>{"sprache.dat"});
}

TEST_F(FilesTest, ReadOnlyFolderKeepsTheOldFile) {
    fs::path folder = root_ / "locked";
    fs::path path = folder / "sprache.dat";
    writeValue(path, settings(8));
    // Without write permission on the folder no new file can be created in it, so the save must
    // fail and leave the old file as it was.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    {
        test::FilePermissionsBind permissions;
        ASSERT_TRUE(permissions.binding());
        FileStream stream;
        stream.open(File(path.string()), FileMode::WRITE);
        stream.writeObject(settings(9));
        EXPECT_THROW(stream.close(), FileError);
    }

    // Write permission returns before the checks and before TearDown.
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(readValue(path).get("spiel_score").toInt(), 8);
    EXPECT_EQ(entries(folder), std::vector<std::string>{"sprache.dat"});
}

TEST_F(FilesTest, OpenFailuresThrowAndLog) {
    writeRaw(root_ / "plain", {0x01});
    fs::create_directories(root_ / "folder");
    ASSERT_EQ(mkfifo((root_ / "fifo").c_str(), 0644), 0);  // opening it blocking would hang here
    struct Case {
        const char* name;
        fs::path path;
        FileMode mode;
    };
    const std::vector<Case> cases = {
        {"read a missing file", root_ / "missing.dat", FileMode::READ},
        {"read a folder", root_ / "folder", FileMode::READ},
        {"read a FIFO", root_ / "fifo", FileMode::READ},
        {"write over a folder", root_ / "folder", FileMode::WRITE},
        {"write below a plain file", root_ / "plain/sub/x.dat", FileMode::WRITE},
        {"empty path", fs::path(), FileMode::WRITE},
    };
    // A fresh capture per case means each log line must come from that case's open, and a failed
    // open must leave the stream closed.
    for (const auto& c : cases) {
        LogCapture log;
        FileStream stream;
        EXPECT_THROW(stream.open(File(c.path.string()), c.mode), FileError) << c.name;
        EXPECT_FALSE(stream.isOpen()) << c.name;
        EXPECT_FALSE(log.lines().empty()) << c.name;
    }
}

TEST_F(FilesTest, TruncatedOrBrokenFileThrowsFileError) {
    Bytes good = amf3::encode(settings(4));
    fs::path path = root_ / "sprache.dat";
    // Starts with an empty file and two short sequences, then the loop adds every strict prefix of
    // a valid encoding, from 1 byte up to one byte short of the whole.
    std::vector<Bytes> broken = {{}, {0xFF, 0x00}, {0x0A, 0x07, 0x03, 0x41}};
    for (size_t length = 1; length < good.size(); ++length)
        broken.emplace_back(good.begin(), good.begin() + std::ptrdiff_t(length));

    for (const auto& bytes : broken) {
        writeRaw(path, bytes);
        LogCapture log;
        FileStream stream;
        stream.open(File(path.string()), FileMode::READ);
        EXPECT_THROW(stream.readObject(), FileError) << bytes.size() << " bytes";
        // The log line must name the file's path.
        EXPECT_TRUE(log.contains(path.string())) << bytes.size() << " bytes";
    }
}

TEST_F(FilesTest, SavesKeepTheModeOfTheFileTheyReplace) {
    // Each mode is set on an existing file and must survive the next save; the file is removed so
    // each round starts new.
    for (fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0664)}) {
        fs::path path = root_ / "sprache.dat";
        writeValue(path, settings(1));
        fs::permissions(path, mode);
        writeValue(path, settings(2));
        EXPECT_EQ(fs::status(path).permissions(), mode);
        fs::remove(path);
    }
    writeValue(root_ / "new.dat", settings(3));  // a new file is readable by everyone
    // A file that did not exist before gets mode 0644.
    EXPECT_EQ(fs::status(root_ / "new.dat").permissions(), fs::perms(0644));
}

TEST_F(FilesTest, StreamDestroyedWhileWritingStillCommits) {
    fs::path path = root_ / "sprache.dat";
    {
        // The stream goes out of scope while still open for writing; its destruction must commit
        // the data as close would.
        FileStream stream;
        stream.open(File(path.string()), FileMode::WRITE);
        stream.writeObject(settings(11));
    }
    EXPECT_EQ(readValue(path).get("spiel_score").toInt(), 11);
}

// Reading or writing before any open, and writing to a stream opened for reading, throw.
TEST_F(FilesTest, MisusedStreamThrows) {
    FileStream stream;
    EXPECT_THROW(stream.readObject(), FileError);
    EXPECT_THROW(stream.writeObject(Value::null()), FileError);
    writeValue(root_ / "a.dat", settings(1));
    stream.open(File((root_ / "a.dat").string()), FileMode::READ);
    EXPECT_THROW(stream.writeObject(Value::null()), FileError);
}

TEST_F(FilesTest, DocumentsDirectoryResolutionOrder) {
    fs::path home = root_ / "home";
    fs::path config = root_ / "config";
    fs::create_directories(config);
    fs::create_directories(home / ".config");
    {
        std::ofstream out(config / "user-dirs.dirs");
        // Only the documents entry counts here, with $HOME expanded; the comment line and the
        // desktop entry are ignored.
        out << "# written by xdg-user-dirs-update\n"
            << "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
            << "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
    }
    {
        std::ofstream out(home / ".config/user-dirs.dirs");
        // The file under ~/.config, which is only read once XDG_CONFIG_HOME is unset.
        out << "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n";
    }
    ScopedEnv homeEnv("HOME", home.c_str());
    ScopedEnv configEnv("XDG_CONFIG_HOME", config.c_str());
    ScopedEnv xdgEnv("XDG_DOCUMENTS_DIR", "/from/xdg-env");
    ScopedEnv vimoEnv("VIMO_DOCUMENTS_DIR", "/from/vimo-env");

    // Order: override, VIMO_DOCUMENTS_DIR, XDG_DOCUMENTS_DIR, user-dirs.dirs under
    // XDG_CONFIG_HOME, the same file under ~/.config, then ~/Documents; each step removes the
    // source above and an empty override counts as none.
    File::setDocumentsDirectoryOverride("/from/command-line");
    EXPECT_EQ(File::documentsDirectory().nativePath(), "/from/command-line");
    File::setDocumentsDirectoryOverride("");
    EXPECT_EQ(File::documentsDirectory().nativePath(), "/from/vimo-env");
    unsetenv("VIMO_DOCUMENTS_DIR");
    EXPECT_EQ(File::documentsDirectory().nativePath(), "/from/xdg-env");
    unsetenv("XDG_DOCUMENTS_DIR");
    EXPECT_EQ(File::documentsDirectory().nativePath(), (home / "Dokumente").string());
    unsetenv("XDG_CONFIG_HOME");  // falls back to ~/.config
    EXPECT_EQ(File::documentsDirectory().nativePath(), "/srv/docs");
    fs::remove(home / ".config/user-dirs.dirs");
    EXPECT_EQ(File::documentsDirectory().nativePath(), (home / "Documents").string());
}

TEST_F(FilesTest, PathsResolveLikeTheGameExpects) {
    File base("/data/docs");
    EXPECT_EQ(base.resolvePath("a/b.dat").nativePath(), "/data/docs/a/b.dat");
    // Dot and dot-dot segments collapse, so a/../c/./d.dat becomes c/d.dat; an absolute path
    // ignores the base.
    EXPECT_EQ(base.resolvePath("a/../c/./d.dat").nativePath(), "/data/docs/c/d.dat");
    EXPECT_EQ(base.resolvePath("/etc/x").nativePath(), "/etc/x");
    EXPECT_EQ(base.resolvePath("a/b.dat").name(), "b.dat");
    EXPECT_EQ(base.resolvePath("a/b.dat").parent().nativePath(), "/data/docs/a");
    EXPECT_TRUE(File(root_.string()).isDirectory());
    EXPECT_FALSE(File((root_ / "nothing").string()).exists());
    EXPECT_FALSE(File().exists());
}

}  // namespace
}  // namespace vimo
