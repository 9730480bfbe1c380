// The real program started from a copied content folder while the source tree (and the
// build tree inside it) is hidden behind an empty mount, as on a machine that only has
// the program and its content.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace vimo {
namespace {

namespace fs = std::filesystem;

constexpr int kCannotHide = 97;

fs::path programFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

bool inside(const fs::path& path, const fs::path& folder) {
    auto rel = fs::weakly_canonical(path).lexically_relative(fs::weakly_canonical(folder));
    return !rel.empty() && *rel.begin() != "..";
}

void writeLine(const char* file, const std::string& line) {
    int fd = ::open(file, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    ssize_t ignored = ::write(fd, line.data(), line.size());
    (void)ignored;
    ::close(fd);
}

// Runs `argv` with `env` in a mount namespace of its own in which every folder of
// `hidden` is covered by an empty tmpfs; its output goes to `output`. Answers the exit
// status, or kCannotHide when this system offers no such namespace.
int runHidden(const std::vector<std::string>& argv, const std::vector<std::string>& env,
              const std::vector<fs::path>& hidden, const fs::path& output) {
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const std::string uidMap = "0 " + std::to_string(getuid()) + " 1";
    const std::string gidMap = "0 " + std::to_string(getgid()) + " 1";
    const bool root = geteuid() == 0;

    pid_t pid = fork();
    if (pid == 0) {
        if (unshare(CLONE_NEWNS | (root ? 0 : CLONE_NEWUSER)) != 0) _exit(kCannotHide);
        if (!root) {
            writeLine("/proc/self/setgroups", "deny");
            writeLine("/proc/self/uid_map", uidMap);
            writeLine("/proc/self/gid_map", gidMap);
        }
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(kCannotHide);
        for (const auto& folder : hidden)
            if (mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0) _exit(kCannotHide);
        int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) _exit(126);
        dup2(fd, 1);
        dup2(fd, 2);
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<std::string> environmentWithout(const std::string& name) {
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, (name + "=").c_str(), name.size() + 1) != 0) out.emplace_back(*e);
    return out;
}

std::string textOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ContentRootTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Outside the source tree, which the program will not see.
        std::string pattern = (fs::temp_directory_path() / "vimo-copied-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        fs::create_directories(root / "bin");
        fs::copy_file(programFolder() / "vimo", root / "bin" / "vimo");
        sourceTree = fs::absolute(fs::path(VIMO_SOURCE_ASSETS).parent_path());
        ASSERT_FALSE(inside(root, sourceTree));
        hidden = {sourceTree};
        if (!inside(programFolder(), sourceTree)) hidden.push_back(programFolder());
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // A copy of the build's content root, links followed: a folder that stands on its own.
    void copyContentTo(const fs::path& folder) {
        fs::create_directories(folder.parent_path());
        fs::copy(programFolder() / "assets", folder, fs::copy_options::recursive);
    }

    // The sanitizer's suppression file lives in the source tree, which the program cannot
    // see: hand it a copy.
    void keepSanitizerFilesInReach(std::vector<std::string>& env) {
        const std::string key = "suppressions=";
        for (auto& e : env) {
            if (e.rfind("LSAN_OPTIONS=", 0) != 0) continue;
            size_t at = e.find(key);
            if (at == std::string::npos) continue;
            size_t from = at + key.size(), to = e.find(':', from);
            fs::path original = e.substr(from, to == std::string::npos ? std::string::npos : to - from);
            fs::path copy = root / original.filename();
            std::error_code ec;
            fs::copy_file(original, copy, fs::copy_options::overwrite_existing, ec);
            e.replace(from, original.string().size(), copy.string());
        }
    }

    fs::path root, sourceTree;
    std::vector<fs::path> hidden;
};

TEST_F(ContentRootTest, GameStartsFromCopiedContentWithTheSourceTreeOutOfReach) {
    const std::string program = (root / "bin" / "vimo").string();
    const fs::path copied = root / "content";
    const fs::path installed = (root / "bin" / VIMO_INSTALLED_ASSETS).lexically_normal();
    copyContentTo(copied);
    copyContentTo(installed);

    // The source tree really is out of reach in the program's namespace.
    int seen = runHidden({"/usr/bin/test", "-e", (sourceTree / "CMakeLists.txt").string()}, {}, hidden,
                         root / "probe.txt");
    if (seen == kCannotHide) GTEST_SKIP() << "this system cannot hide the source tree (no mount namespace)";
    ASSERT_EQ(seen, 1);

    struct Start {
        const char* name;
        std::vector<std::string> extraArgs;
        std::string variable;  // VIMO_ASSETS_DIR, when set
        fs::path expectedRoot;
    };
    const Start starts[] = {
        {"--assets names a copied folder", {"--assets", copied.string()}, "", copied},
        {"VIMO_ASSETS_DIR names a copied folder", {}, copied.string(), copied},
        {"installed layout beside the program", {}, "", installed},
    };
    int n = 0;
    for (const auto& s : starts) {
        SCOPED_TRACE(s.name);
        const fs::path docs = root / ("docs-" + std::to_string(++n));
        const fs::path shot = root / ("title-" + std::to_string(n) + ".png");
        const fs::path output = root / ("output-" + std::to_string(n) + ".txt");
        std::vector<std::string> argv = {program, "--headless", "--profile", "phone", "--lang", "de",
                                         "--documents", docs.string(), "--seconds", "2", "--shot", shot.string()};
        argv.insert(argv.end(), s.extraArgs.begin(), s.extraArgs.end());
        std::vector<std::string> env = environmentWithout("VIMO_ASSETS_DIR");
        if (!s.variable.empty()) env.push_back("VIMO_ASSETS_DIR=" + s.variable);
        keepSanitizerFilesInReach(env);

        ASSERT_EQ(runHidden(argv, env, hidden, output), 0) << textOf(output);
        const std::string log = textOf(output);
        EXPECT_NE(log.find("Content: " + s.expectedRoot.string()), std::string::npos) << log;
        EXPECT_NE(log.find("XML - wird geladen: fragen_de.xml"), std::string::npos) << log;
        for (const char* failure : {"No artwork", "cannot open the library folder", "missing art", "Stream Error",
                                    "plays silence", "Config: cannot read"})
            EXPECT_EQ(log.find(failure), std::string::npos) << failure << "\n" << log;
        EXPECT_TRUE(fs::exists(docs / "marobrenk/games/vimo/sprache.dat"));
        EXPECT_GT(fs::file_size(shot), 20000u);  // the title's art, not a blank frame
    }
}

} // namespace
} // namespace vimo
