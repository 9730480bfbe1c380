/*
 * Loads symbol definitions from the .xml files of a library folder into a SymbolLibrary, taking
 * shape art from SVG files under an art folder, and returns a report of the files, symbols and
 * problems found. loadLibrary lists and sorts the files and starts an ArtPrefetch that reads and
 * measures drawings on helper threads. It then passes each file to one Loader, which parses it
 * with pugixml into PendingSymbol entries. Problems never abort the load: each becomes a
 * "file:line: symbol 'x': text" message, a bad value falls back to a default, a bad child is
 * dropped, and a later definition of a name replaces the earlier one. After every file is read,
 * finish removes clips of unknown symbols, clips that would make a symbol contain itself, and
 * children past the instance or depth budgets, then adds the symbols in load order.
 */
#include "platform/library/LibraryLoader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <condition_variable>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <mutex>
#include <sstream>
#include <string_view>
#include <system_error>
#include <thread>
#include <tuple>

#include <pugixml.hpp>

#include "platform/AsString.h"
#include "platform/ClassRegistry.h"
#include "platform/Log.h"
#include "platform/library/SvgArt.h"
#include "platform/net/Assets.h"

namespace vimo {

namespace {

namespace fs = std::filesystem;

// These are the namespace URIs artInline adds to an inline drawing when no enclosing element
// declares them.
const char* const kSvgNamespace = "http://www.w3.org/2000/svg";
const char* const kXlinkNamespace = "http://www.w3.org/1999/xlink";

// Surrounding ASCII space is trimmed, and a leading '+' is removed because from_chars refuses it.
// The whole rest must be one finite number: "1.5" gives 1.5, while "1.5px" and "" give nullopt.
std::optional<double> parseNumber(std::string_view s) {
    s = trimAscii(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Follows the same rules as parseNumber. A value outside int's range makes from_chars report an
// error, so it gives nullopt.
std::optional<int> parseInt(std::string_view s) {
    s = trimAscii(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// Only the four spellings true, 1, false and 0 are accepted.
std::optional<bool> parseBool(std::string_view s) {
    s = trimAscii(s);
    if (s == "true" || s == "1") return true;
    if (s == "false" || s == "0") return false;
    return std::nullopt;
}

// Only the "#RRGGBB" form is accepted: "#FF8000" gives 0xFF8000, while "#fff" or "FF8000" give
// nullopt.
std::optional<uint32_t> parseColor(std::string_view s) {
    s = trimAscii(s);
    if (s.size() != 7 || s[0] != '#') return std::nullopt;
    uint32_t v = 0;
    auto [end, ec] = std::from_chars(s.data() + 1, s.data() + 7, v, 16);
    if (ec != std::errc() || end != s.data() + 7) return std::nullopt;
    return v;
}

// TooLarge is kept apart from Missing so that callers can report the size limit.
enum class FileRead { Ok, Missing, TooLarge };

// A regular file's bytes, with as few system calls as can be: there are hundreds of drawings.
// Anything else (a folder, a pipe, a device) counts as missing; `why` says what went wrong.
FileRead readRegularFile(const fs::path& path, size_t maxBytes, std::string& out, std::string* why = nullptr) {
    // Records the reason, when the caller asked for one, and yields Missing.
    auto missing = [why](const std::string& reason) {
        if (why) *why = reason;
        return FileRead::Missing;
    };
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer; such a file is then
    // turned away by the S_ISREG check.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return missing(std::strerror(errno));
    // The checks use fstat on the descriptor already open, so the file checked is the file read.
    struct stat st {};
    FileRead result = FileRead::Ok;
    if (::fstat(fd, &st) != 0) {
        result = missing(std::strerror(errno));
    } else if (!S_ISREG(st.st_mode)) {
        result = missing(S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file");
    } else if (static_cast<uintmax_t>(st.st_size) > maxBytes) {
        // The limit is shown in MB, so the 16 MB art limit reads "larger than 16 MB".
        if (why) *why = "larger than " + std::to_string(maxBytes >> 20) + " MB";
        result = FileRead::TooLarge;
    } else {
        // The buffer is sized from fstat; a read returning 0 ends the loop early, and the resize
        // after the loop trims to the bytes actually read.
        out.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        while (got < out.size()) {
            ssize_t n = ::read(fd, out.data() + got, out.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                result = missing(std::strerror(errno));
                break;
            }
            if (n == 0) break;
            got += static_cast<size_t>(n);
        }
        out.resize(got);
    }
    ::close(fd);
    return result;
}

// Size limits of 16 MiB for one drawing and 64 MiB for one library file.
constexpr size_t kMaxArtBytes = 16u << 20;
constexpr size_t kMaxLibraryBytes = 64u << 20;

// An art file as read and measured; the messages about it are made by whoever uses it.
struct ArtFile {
    // size is set only when the read gave Ok and measureSvg succeeded; otherwise error explains a
    // failed measurement.
    FileRead read = FileRead::Missing;
    std::string svg;
    std::optional<SvgSize> size;
    std::string error;  // why it could not be measured
};

// Reads and measures one drawing; used by the helper threads and by the loader for drawings that
// were not read ahead.
ArtFile readArt(const fs::path& path) {
    ArtFile a;
    a.read = readRegularFile(path, kMaxArtBytes, a.svg);
    if (a.read == FileRead::Ok) a.size = measureSvg(a.svg, a.error);
    return a;
}

// Reads and measures the art folder's drawings on other threads while the library's XML is
// read on this one; a drawing not ready yet is waited for, one it does not have is read here.
// The first helper also lists the folder, so this thread goes straight to the XML.
class ArtPrefetch {
public:
    // Starts up to three helpers, leaving one core for the XML: 8 cores give 3 helpers, 2 cores
    // give 1, and a reported count of 0 or 1 gives 1.
    explicit ArtPrefetch(std::string artDir) : artDir_(std::move(artDir)) {
        unsigned cores = std::thread::hardware_concurrency();
        unsigned threads = std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 3u);
        // Helper 0 lists the folder before reading; the others wait until the list is ready.
        try {
            for (unsigned t = 0; t < threads; ++t) workers_.emplace_back([this, t] { work(t == 0); });
        } catch (const std::system_error&) {
            // Fewer helpers (or none): what no one has read is read on first use.
        }
        // With no helper started, the folder is listed here so that take() does not wait forever
        // for listed_.
        if (workers_.empty()) list();
    }
    // Helpers check stop_ only between drawings, so each finishes the drawing in hand before being
    // joined; drawings never started are simply dropped.
    ~ArtPrefetch() {
        stop_ = true;
        for (auto& t : workers_) t.join();
    }
    ArtPrefetch(const ArtPrefetch&) = delete;
    ArtPrefetch& operator=(const ArtPrefetch&) = delete;

    // The file under `key` (a normalised path) as read ahead, or nullopt to read it now.
    std::optional<ArtFile> take(const std::string& key) {
        // Waits for the list. A key not in the list, such as a file outside the art folder or
        // missing from it, is read by the caller.
        std::unique_lock<std::mutex> lock(m_);
        cv_.wait(lock, [&] { return listed_; });
        auto it = index_.find(key);
        if (it == index_.end()) return std::nullopt;
        Slot& slot = slots_[it->second];
        // A slot a helper has claimed but not finished is waited for. An unclaimed slot is claimed
        // here so that no helper starts it as well.
        cv_.wait(lock, [&] { return slot.done || !slot.claimed; });
        if (!slot.done) {
            slot.claimed = true;  // not started yet: this thread reads it itself
            return std::nullopt;
        }
        // The result is moved out, which suits the loader: it caches each key in artFiles_, so it
        // asks for each key only once.
        return std::move(slot.art);
    }

private:
    // done means art holds the result; claimed means a helper or the caller has taken the slot.
    struct Slot {
        std::string key;
        ArtFile art;
        bool done = false;
        bool claimed = false;
    };
    // Finds the drawings; those it misses (it ran out of memory, say) are read on first use.
    void list() {
        // The list is built in locals and published in one step, so no helper ever sees a
        // half-built list.
        std::vector<Slot> slots;
        std::map<std::string, size_t> index;
        try {
            std::error_code ec;
            // Errors from the iterator end the walk quietly; whatever was found before the error
            // is still offered.
            for (fs::recursive_directory_iterator it(artDir_, ec), end; !ec && it != end; it.increment(ec)) {
                std::error_code fec;
                if (it->path().extension() == ".svg" && it->is_regular_file(fec))
                    slots.push_back({it->path().lexically_normal().string(), {}, false});
            }
            // By name, which is near the order the library files (also by name) use them in,
            // so the thread reading the XML seldom has to read one itself.
            std::sort(slots.begin(), slots.end(), [](const Slot& a, const Slot& b) { return a.key < b.key; });
            // index maps each key to its slot position, the position take() uses.
            for (size_t i = 0; i < slots.size(); ++i) index[slots[i].key] = i;
        } catch (...) {
            // A failure while listing leaves an empty list, so every drawing is then read on first
            // use.
            slots.clear();
            index.clear();
        }
        {
            std::lock_guard<std::mutex> lock(m_);
            slots_ = std::move(slots);
            index_ = std::move(index);
            // listed_ is set under the lock together with slots_, so threads that wait on listed_
            // see the finished list.
            listed_ = true;
        }
        cv_.notify_all();
    }

    void work(bool lister) {
        if (lister) list();
        {
            std::unique_lock<std::mutex> lock(m_);
            cv_.wait(lock, [&] { return listed_; });
        }
        while (!stop_) {
            // The atomic counter gives each slot to one helper without the lock; slots_ does not
            // change after listing, so indexing it here is sound.
            size_t i = next_++;
            if (i >= slots_.size()) return;
            Slot& slot = slots_[i];
            {
                std::lock_guard<std::mutex> lock(m_);
                // The caller may already have claimed this slot in take(); the helper skips it.
                if (slot.claimed) continue;
                slot.claimed = true;
            }
            ArtFile art;
            bool ok = true;
            // Only an exception fails here; a missing or broken file still yields an ArtFile,
            // marked done.
            try {
                art = readArt(slot.key);
            } catch (...) {
                ok = false;  // read again on first use, where a failure is reported
            }
            {
                std::lock_guard<std::mutex> lock(m_);
                slot.art = std::move(art);
                slot.done = ok;
                // After an exception the slot becomes unclaimed and not done, so take() reads it
                // again on the loader's thread.
                if (!ok) slot.claimed = false;
            }
            cv_.notify_all();
        }
    }

    std::string artDir_;
    // Helpers read slots_ only after waiting for listed_, and take() reads it under the lock.
    std::vector<Slot> slots_;  // set once, by list(), under the lock
    std::map<std::string, size_t> index_;
    bool listed_ = false;
    // Position of the next slot to hand out, shared by all helpers.
    std::atomic<size_t> next_{0};
    std::atomic<bool> stop_{false};
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<std::thread> workers_;
};

// Formats a frame range: 3 and 3 give "3", 3 and 7 give "3-7".
std::string span(int a, int b) { return a == b ? std::to_string(a) : std::to_string(a) + "-" + std::to_string(b); }

// The names readProps reads; they are accepted on clip, shape, text and key elements.
const std::initializer_list<const char*> kTransformAttrs = {"x", "y", "scaleX", "scaleY", "scale",
                                                            "rotation", "alpha", "visible"};

// A symbol being loaded; the line of each child is kept for later messages.
struct PendingSymbol {
    // childLines runs parallel to def.children, one line per child, so every removal of a child
    // also removes its line.
    SymbolDef def;
    std::vector<int> childLines;
    int line = 0;
};

class Loader {
public:
    // readFile is called once per library file and finish once after all of them; symbols gathered
    // across files are only added to the library in finish.
    Loader(std::string artDir, LibraryLoadReport& report) : artDir_(std::move(artDir)), report_(report) {}

    // Art read ahead on other threads, if any; it must outlive the reading of the files.
    void readAhead(ArtPrefetch* prefetch) { prefetch_ = prefetch; }

    void readFile(const fs::path& path);
    void finish(SymbolLibrary& into);

private:
    // Where a message points: the current file, a line and the symbol being read.
    struct Where {
        int line = 0;
        // Points at the name string held by readSymbol, so a Where must not outlive the reading of
        // that symbol.
        const std::string* symbol = nullptr;
    };

    void problem(const std::string& file, int line, const std::string* symbol, const std::string& text);
    void problem(const Where& w, const std::string& text) { problem(file_, w.line, w.symbol, text); }

    int lineOf(pugi::xml_node n) const;
    Where at(pugi::xml_node n, const std::string* symbol) const { return {lineOf(n), symbol}; }

    void checkAttributes(pugi::xml_node el, std::initializer_list<const char*> a,
                         std::initializer_list<const char*> b, const Where& w);
    void checkChildren(pugi::xml_node el, std::initializer_list<const char*> allowed, const Where& w,
                       bool textAllowed);
    double number(pugi::xml_node el, const char* attr, double def, const Where& w);
    bool flag(pugi::xml_node el, const char* attr, bool def, const Where& w);
    InstanceProps readProps(pugi::xml_node el, InstanceProps base, const Where& w);

    void readSymbol(pugi::xml_node el);
    bool readSpan(pugi::xml_node el, int totalFrames, ChildDef& cd, const Where& w);
    void readKeys(pugi::xml_node el, ChildDef& cd, const InstanceProps& own, const Where& w);
    bool readChild(pugi::xml_node el, int totalFrames, ChildDef& cd, const std::string& symbol);
    bool readShape(pugi::xml_node el, ChildDef& cd, const Where& w);
    void readText(pugi::xml_node el, ChildDef& cd, const Where& w);
    std::shared_ptr<const VectorArt> artFromFile(const std::string& rel, double ox, double oy, double resolution,
                                                 const Where& w);
    std::shared_ptr<const VectorArt> artInline(pugi::xml_node svg, double ox, double oy, double resolution,
                                               const Where& w);

    void dropUnknownSymbols(const SymbolLibrary& into);
    void dropCycles(const SymbolLibrary& into);
    void dropOversized(const SymbolLibrary& into);

    std::string artDir_;
    LibraryLoadReport& report_;
    ArtPrefetch* prefetch_ = nullptr;

    std::string file_;              // current file name, for messages
    // lineStarts_ holds the byte offset at which each line of the current file starts, and lineOf
    // searches it.
    std::vector<size_t> lineStarts_;  // of the current file

    // Keyed by name, so a redefinition replaces the pending symbol wholesale.
    std::map<std::string, PendingSymbol> symbols_;
    std::vector<std::string> order_;  // load order; a redefined symbol moves to its new place

    // One entry per normalised art path, kept whether the read succeeded or not.
    struct Measured {
        // Moved into the first VectorArt made from this file, after which it is empty.
        std::string svg;  // until the first art takes it
        std::shared_ptr<const VectorArt> first;
        SvgSize size;
        std::string error;  // non-empty: unusable
    };
    std::map<std::string, Measured> artFiles_;
    // Keyed by file, offset and resolution: shapes that agree on all four share one VectorArt.
    std::map<std::tuple<std::string, double, double, double>, std::shared_ptr<const VectorArt>> arts_;
};

// Builds, for example, "scene.xml:12: symbol 'Hero': bad number ..."; a line of 0 leaves out the
// ":line" part. The message is traced and stored in the report.
void Loader::problem(const std::string& file, int line, const std::string* symbol, const std::string& text) {
    std::string msg = file;
    if (line > 0) msg += ":" + std::to_string(line);
    msg += ": ";
    if (symbol) msg += "symbol '" + *symbol + "': ";
    msg += text;
    trace("Library: " + msg);
    report_.problems.push_back(std::move(msg));
}

int Loader::lineOf(pugi::xml_node n) const {
    ptrdiff_t off = n.offset_debug();
    if (off < 0) return 0;
    auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), static_cast<size_t>(off));
    return static_cast<int>(it - lineStarts_.begin());
}

// Two lists let callers pass the shared kTransformAttrs next to each element's own names.
// Namespace declarations are always allowed.
void Loader::checkAttributes(pugi::xml_node el, std::initializer_list<const char*> a,
                             std::initializer_list<const char*> b, const Where& w) {
    for (pugi::xml_attribute attr : el.attributes()) {
        std::string_view name = attr.name();
        if (name.substr(0, 5) == "xmlns") continue;
        auto known = [&](std::initializer_list<const char*> l) {
            return std::any_of(l.begin(), l.end(), [&](const char* n) { return name == n; });
        };
        if (!known(a) && !known(b))
            problem(w, "unknown attribute '" + std::string(name) + "' on <" + el.name() + "> ignored");
    }
}

// Unknown elements are reported at their own line. Text is reported only where it is not allowed
// and is not pure whitespace; other node types, such as comments, are ignored.
void Loader::checkChildren(pugi::xml_node el, std::initializer_list<const char*> allowed, const Where& w,
                           bool textAllowed) {
    for (pugi::xml_node c : el.children()) {
        if (c.type() == pugi::node_element) {
            std::string_view name = c.name();
            bool ok = std::any_of(allowed.begin(), allowed.end(), [&](const char* n) { return name == n; });
            if (!ok)
                problem({lineOf(c), w.symbol},
                        "unknown element <" + std::string(name) + "> in <" + el.name() + "> ignored");
        } else if (!textAllowed && (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) &&
                   !trimAscii(c.value()).empty()) {
            problem(w, std::string("text inside <") + el.name() + "> ignored");
        }
    }
}

// A missing attribute gives the default without a message; a malformed one is reported and also
// gives the default, so x="1O" reports "using 0" when the default is 0.
double Loader::number(pugi::xml_node el, const char* attr, double def, const Where& w) {
    pugi::xml_attribute a = el.attribute(attr);
    if (!a) return def;
    if (auto v = parseNumber(a.value())) return *v;
    std::ostringstream d;
    d << def;
    problem(w, std::string("bad number ") + attr + "=\"" + a.value() + "\"; using " + d.str());
    return def;
}

bool Loader::flag(pugi::xml_node el, const char* attr, bool def, const Where& w) {
    pugi::xml_attribute a = el.attribute(attr);
    if (!a) return def;
    if (auto v = parseBool(a.value())) return *v;
    problem(w, std::string("bad flag ") + attr + "=\"" + a.value() + "\" (true or false); using " +
                   (def ? "true" : "false"));
    return def;
}

// p is the starting point: defaults for an element, or the previous key for a key, so unspecified
// attributes carry over. "scale" sets both axes first, then scaleX or scaleY override: scale="2"
// scaleY="3" gives 2 by 3.
InstanceProps Loader::readProps(pugi::xml_node el, InstanceProps p, const Where& w) {
    p.x = number(el, "x", p.x, w);
    p.y = number(el, "y", p.y, w);
    if (el.attribute("scale")) {
        double s = number(el, "scale", p.scaleX, w);
        p.scaleX = p.scaleY = s;
    }
    p.scaleX = number(el, "scaleX", p.scaleX, w);
    p.scaleY = number(el, "scaleY", p.scaleY, w);
    p.rotation = number(el, "rotation", p.rotation, w);
    p.alpha = number(el, "alpha", p.alpha, w);
    // An alpha outside 0..1 is clamped and reported: 1.5 becomes 1, and -0.2 becomes 0.
    if (p.alpha < 0 || p.alpha > 1) {
        double c = std::clamp(p.alpha, 0.0, 1.0);
        std::ostringstream d;
        d << "alpha " << p.alpha << " outside 0..1; using " << c;
        problem(w, d.str());
        p.alpha = c;
    }
    p.visible = flag(el, "visible", p.visible, w);
    return p;
}

void Loader::readFile(const fs::path& path) {
    // file_ is set before anything else so that every message from this file carries its name; the
    // file is listed in the report even when it is then skipped.
    file_ = path.filename().string();
    report_.files.push_back(file_);

    std::string text, why;
    if (readRegularFile(path, kMaxLibraryBytes, text, &why) != FileRead::Ok) {
        problem(file_, 0, nullptr, "cannot be read (" + why + "); file skipped");
        return;
    }
    // One start for the first line, plus one after each newline; lineOf and the XML error message
    // both need these.
    lineStarts_.assign(1, 0);
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') lineStarts_.push_back(i + 1);

    pugi::xml_document doc;
    // Whitespace-only text is kept so xml:space="preserve" text fields keep it. Parsed in place:
    // the text is ours, and outlives the document.
    pugi::xml_parse_result res = doc.load_buffer_inplace(text.data(), text.size(),
                                                         pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_utf8);
    if (!res) {
        size_t off = static_cast<size_t>(std::max<ptrdiff_t>(0, res.offset));
        auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), off);
        int line = static_cast<int>(it - lineStarts_.begin());
        size_t col = off - lineStarts_[static_cast<size_t>(line - 1)] + 1;
        problem(file_, line, nullptr,
                std::string("XML error: ") + res.description() + " (column " + std::to_string(col) + ", byte " +
                    std::to_string(off) + "); file skipped");
        return;
    }
    pugi::xml_node root = doc.document_element();
    if (std::string_view(root.name()) != "library") {
        problem(file_, lineOf(root), nullptr,
                "root element is <" + std::string(root.name()) + ">, not <library>; file skipped");
        return;
    }
    // An empty library is only reported; the checks below still run.
    if (!root.child("symbol")) problem(file_, lineOf(root), nullptr, "holds no <symbol>");
    Where w = at(root, nullptr);
    checkAttributes(root, {}, {}, w);
    checkChildren(root, {"symbol"}, w, false);
    // Only <symbol> children are read; anything else was already reported by checkChildren.
    for (pugi::xml_node el : root.children("symbol")) readSymbol(el);
}

void Loader::readSymbol(pugi::xml_node el) {
    Where w = at(el, nullptr);
    // A name made only of spaces counts as missing.
    std::string name = std::string(trimAscii(el.attribute("name").value()));
    if (name.empty()) {
        problem(w, "<symbol> without a name; skipped");
        return;
    }
    // From here on, messages name the symbol.
    w.symbol = &name;
    checkAttributes(el, {"name", "frames"}, {}, w);
    checkChildren(el, {"label", "shape", "clip", "text"}, w, false);

    PendingSymbol ps;
    ps.line = w.line;
    SymbolDef& def = ps.def;
    def.name = name;
    def.sourceFile = file_;
    if (pugi::xml_attribute a = el.attribute("frames")) {
        auto n = parseInt(a.value());
        // A frame count below 1, or one that does not parse, is reported and the count is left
        // unchanged.
        if (n && *n >= 1) def.totalFrames = *n;
        else problem(w, std::string("bad frame count frames=\"") + a.value() + "\"; using 1");
    }

    // Children are read in document order. Labels are checked against the frame count, which was
    // read above.
    for (pugi::xml_node c : el.children()) {
        if (c.type() != pugi::node_element) continue;
        std::string_view kind = c.name();
        Where cw = at(c, &name);
        if (kind == "label") {
            checkAttributes(c, {"name", "frame"}, {}, cw);
            checkChildren(c, {}, cw, false);
            std::string label = std::string(trimAscii(c.attribute("name").value()));
            auto frame = parseInt(c.attribute("frame").value());
            if (label.empty()) {
                problem(cw, "<label> without a name; dropped");
            } else if (!frame) {
                problem(cw, "label '" + label + "' has no valid frame; dropped");
            } else if (*frame < 1 || *frame > def.totalFrames) {
                problem(cw, "label '" + label + "' at frame " + std::to_string(*frame) + " outside 1-" +
                                std::to_string(def.totalFrames) + "; dropped");
            } else if (std::any_of(def.labels.begin(), def.labels.end(),
                                   [&](const FrameLabel& l) { return l.name == label; })) {
                problem(cw, "duplicate label '" + label + "' at frame " + std::to_string(*frame) +
                                "; the first one is kept");
            } else {
                // Labels are accepted in document order, so of two labels with the same name the
                // first is kept.
                def.labels.push_back({label, *frame});
            }
        } else if (kind == "shape" || kind == "clip" || kind == "text") {
            ChildDef cd;
            if (readChild(c, def.totalFrames, cd, name)) {
                def.children.push_back(std::move(cd));
                ps.childLines.push_back(cw.line);
            }
        }
    }
    // A stable sort keeps document order among labels on the same frame.
    std::stable_sort(def.labels.begin(), def.labels.end(),
                     [](const FrameLabel& a, const FrameLabel& b) { return a.frame < b.frame; });

    // Names are how code finds instances: two alive on one frame would be ambiguous.
    for (size_t j = 1; j < def.children.size(); ++j) {
        const ChildDef& b = def.children[j];
        if (b.instanceName.empty()) continue;
        for (size_t i = 0; i < j; ++i) {
            const ChildDef& a = def.children[i];
            if (a.instanceName != b.instanceName) continue;
            // Two children clash when their frame ranges overlap: frames 1-5 and 4-8 share 4-5, so
            // the later one is reported on frame 4 and dropped.
            int from = std::max(a.firstFrame, b.firstFrame), to = std::min(a.lastFrame, b.lastFrame);
            if (from > to) continue;
            problem({ps.childLines[j], &name}, "duplicate instance name '" + b.instanceName + "' on frame " +
                                                   std::to_string(from) + " (also on line " +
                                                   std::to_string(ps.childLines[i]) + "); the later child is dropped");
            def.children.erase(def.children.begin() + static_cast<ptrdiff_t>(j));
            ps.childLines.erase(ps.childLines.begin() + static_cast<ptrdiff_t>(j));
            // The element after the erased one now sits at j; stepping back makes the loop check
            // it.
            --j;
            break;
        }
    }

    if (auto it = symbols_.find(name); it != symbols_.end()) {
        problem(w, "defined again (first in " + it->second.def.sourceFile + ":" + std::to_string(it->second.line) +
                       "); the later one wins");
        // The old position is removed, so order_ holds each name once, at its latest place.
        order_.erase(std::find(order_.begin(), order_.end(), name));
    }
    order_.push_back(name);
    symbols_[name] = std::move(ps);
}

// A missing attribute, or "all", covers frames 1 to total.
bool Loader::readSpan(pugi::xml_node el, int total, ChildDef& cd, const Where& w) {
    pugi::xml_attribute a = el.attribute("frames");
    std::string_view s = trimAscii(a.value());
    if (!a || s == "all") {
        cd.firstFrame = 1;
        cd.lastFrame = total;
        return true;
    }
    std::optional<int> first, last;
    // The dash search starts at 1, so a leading minus belongs to the first number: "-3-5" reads as
    // -3 to 5, while "-3" alone is one frame outside the range.
    size_t dash = s.find('-', 1);
    if (dash == std::string_view::npos) {
        first = last = parseInt(s);
    } else {
        first = parseInt(s.substr(0, dash));
        last = parseInt(s.substr(dash + 1));
    }
    std::string text = "frames=\"" + std::string(s) + "\"";
    if (!first || !last) {
        problem(w, "bad frame span " + text + " (use A, A-B or all); child dropped");
        return false;
    }
    if (*first > *last) {
        problem(w, "inverted frame span " + text + "; child dropped");
        return false;
    }
    if (*first > total || *last < 1) {
        problem(w, "frame span " + text + " lies outside 1-" + std::to_string(total) + "; child dropped");
        return false;
    }
    // A span that only partly leaves the range is clamped: with 10 frames, "5-12" becomes 5-10 and
    // is reported.
    int a1 = std::max(*first, 1), b1 = std::min(*last, total);
    if (a1 != *first || b1 != *last)
        problem(w, "frame span " + text + " reaches outside 1-" + std::to_string(total) + "; clamped to " +
                       span(a1, b1));
    cd.firstFrame = a1;
    cd.lastFrame = b1;
    return true;
}

// Gathers the keys, drops those with a bad, early or repeated frame, sorts them, and turns them
// into cd.keys, each built from the one before.
void Loader::readKeys(pugi::xml_node el, ChildDef& cd, const InstanceProps& own, const Where& w) {
    std::vector<std::pair<int, pugi::xml_node>> keys;
    for (pugi::xml_node k : el.children("key")) {
        Where kw = at(k, w.symbol);
        checkAttributes(k, {"frame", "tween"}, kTransformAttrs, kw);
        checkChildren(k, {}, kw, false);
        auto frame = parseInt(k.attribute("frame").value());
        if (!frame) {
            problem(kw, std::string("key without a valid frame (frame=\"") + k.attribute("frame").value() +
                            "\"); dropped");
        } else if (*frame < cd.firstFrame) {
            problem(kw, "key at frame " + std::to_string(*frame) + " before the child's frames " +
                            span(cd.firstFrame, cd.lastFrame) + "; dropped");
        } else if (std::any_of(keys.begin(), keys.end(), [&](const auto& p) { return p.first == *frame; })) {
            problem(kw, "second key at frame " + std::to_string(*frame) + "; dropped");
        } else {
            keys.emplace_back(*frame, k);
        }
    }
    // The sort orders keys that appear out of order in the document; frames are unique by now.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    // The element's own attributes hold from its first frame; each key starts from the one before.
    if (keys.empty() || keys.front().first > cd.firstFrame) cd.keys.push_back({cd.firstFrame, own, false});
    InstanceProps prev = own;
    for (const auto& [frame, k] : keys) {
        Where kw = at(k, w.symbol);
        // Past the span only the target of a running tween matters: it shapes the last frames.
        if (frame > cd.lastFrame && (cd.keys.back().frame > cd.lastFrame || !cd.keys.back().tweenToNext)) {
            problem(kw, "key at frame " + std::to_string(frame) + " after the child's frames " +
                            span(cd.firstFrame, cd.lastFrame) + " and not the end of a tween; dropped");
            continue;
        }
        KeyFrame kf;
        kf.frame = frame;
        kf.props = readProps(k, prev, kw);
        kf.tweenToNext = flag(k, "tween", false, kw);
        prev = kf.props;
        cd.keys.push_back(kf);
    }
}

// The span is read first, so a dropped span skips the art; then the shape art or text setup, then
// the element's own props from defaults, then its keys.
bool Loader::readChild(pugi::xml_node el, int total, ChildDef& cd, const std::string& symbol) {
    Where w = at(el, &symbol);
    std::string_view kind = el.name();
    if (kind == "clip") {
        cd.kind = ChildDef::Kind::Symbol;
        checkAttributes(el, {"symbol", "name", "frames"}, kTransformAttrs, w);
        checkChildren(el, {"key"}, w, false);
        // A clip must name a symbol; whether that symbol exists is checked only in finish.
        cd.symbolName = std::string(trimAscii(el.attribute("symbol").value()));
        if (cd.symbolName.empty()) {
            problem(w, "<clip> without a symbol; dropped");
            return false;
        }
    } else if (kind == "shape") {
        cd.kind = ChildDef::Kind::Shape;
        checkAttributes(el, {"art", "ox", "oy", "resolution", "name", "frames"}, kTransformAttrs, w);
        checkChildren(el, {"key", "svg"}, w, false);
    } else {
        cd.kind = ChildDef::Kind::Text;
        checkAttributes(el,
                        {"name", "frames", "width", "height", "font", "size", "color", "align", "bold", "italic",
                         "leading", "multiline", "wordWrap", "selectable", "xml:space"},
                        kTransformAttrs, w);
        checkChildren(el, {"key"}, w, true);
    }
    cd.instanceName = std::string(trimAscii(el.attribute("name").value()));
    if (!readSpan(el, total, cd, w)) return false;
    if (cd.kind == ChildDef::Kind::Shape && !readShape(el, cd, w)) return false;
    if (cd.kind == ChildDef::Kind::Text) readText(el, cd, w);
    InstanceProps own = readProps(el, {}, w);
    readKeys(el, cd, own, w);
    return true;
}

bool Loader::readShape(pugi::xml_node el, ChildDef& cd, const Where& w) {
    double ox = number(el, "ox", 0, w), oy = number(el, "oy", 0, w);
    double resolution = number(el, "resolution", 1, w);
    // The negated test refuses anything not within 0.25..1.
    if (!(resolution >= 0.25 && resolution <= 1)) {
        problem(w, std::string("resolution ") + el.attribute("resolution").as_string() + " is outside 0.25 to 1; 1 is used");
        resolution = 1;
    }
    std::string art = std::string(trimAscii(el.attribute("art").value()));
    pugi::xml_node svg = el.child("svg");
    // Only the first inline <svg> is used; further ones are reported.
    if (svg && svg.next_sibling("svg")) problem(w, "more than one inline <svg>; the first is used");
    if (!art.empty()) {
        if (svg) problem(w, "both art=\"" + art + "\" and an inline <svg>; the file is used");
        cd.art = artFromFile(art, ox, oy, resolution, w);
    } else if (svg) {
        cd.art = artInline(svg, ox, oy, resolution, w);
    } else {
        problem(w, "<shape> without art or inline <svg>; dropped");
        return false;
    }
    // False when art loading failed; that failure has already been reported.
    return cd.art != nullptr;
}

std::shared_ptr<const VectorArt> Loader::artFromFile(const std::string& rel, double ox, double oy, double resolution,
                                                     const Where& w) {
    // Keys are normalised paths under the art folder, the same form ArtPrefetch uses, so that
    // prefetched files are found.
    fs::path path = fs::path(artDir_) / rel;
    std::string key = path.lexically_normal().string();
    auto it = artFiles_.find(key);
    if (it == artFiles_.end()) {
        Measured m;
        fs::path relPath(rel);
        // An absolute path, or any ".." part, is refused before anything is read.
        bool escapes = relPath.is_absolute() ||
                       std::any_of(relPath.begin(), relPath.end(), [](const fs::path& part) { return part == ".."; });
        std::optional<ArtFile> art;
        // The prefetcher is asked first, and anything it does not have is read here. When the path
        // escapes, art stays empty, but the error branch below comes first.
        if (!escapes && prefetch_) art = prefetch_->take(key);
        if (!escapes && !art) art = readArt(path);
        if (escapes) {
            m.error = "art path '" + rel + "' leaves the art folder";
        } else if (art->read == FileRead::TooLarge) {
            m.error = "art file '" + rel + "' is larger than 16 MB";
        } else if (art->read == FileRead::Missing) {
            m.error = "missing art file '" + rel + "' (looked for " + key + ")";
        } else if (!art->size) {
            m.error = "broken SVG '" + rel + "': " + art->error;
        } else {
            m.svg = std::move(art->svg);
            m.size = *art->size;
        }
        // Failures are cached as well, so every shape using a bad file gets the same message
        // without reading it again.
        it = artFiles_.emplace(key, std::move(m)).first;
    }
    Measured& m = it->second;
    if (!m.error.empty()) {
        problem(w, m.error + "; shape dropped");
        return nullptr;
    }
    // Shapes that use one file at one offset and resolution share their art, and so the
    // renderer's cache.
    auto& shared = arts_[{key, ox, oy, resolution}];
    if (!shared) {
        auto va = std::make_shared<VectorArt>();
        va->source = rel;
        // The document moves into its first art; art at another offset copies it from there.
        // (Not one conditional expression: its const result would copy the document twice.)
        if (m.first) {
            va->svg = m.first->svg;
        } else {
            va->svg = std::move(m.svg);
            m.first = va;
        }
        va->bounds = {ox, oy, m.size.width, m.size.height};
        va->resolution = resolution;
        shared = va;
    }
    return shared;
}

// Each inline drawing gets its own VectorArt; inline art is never shared.
std::shared_ptr<const VectorArt> Loader::artInline(pugi::xml_node svg, double ox, double oy, double resolution,
                                                   const Where& w) {
    // A standalone document: namespaces declared further up the library file come along.
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_copy(svg);
    // Namespace declarations are copied from each enclosing element, nearest first, and a prefix
    // already set is not replaced, so the innermost declaration wins.
    for (pugi::xml_node up = svg.parent(); up && up.type() == pugi::node_element; up = up.parent()) {
        for (pugi::xml_attribute a : up.attributes()) {
            std::string_view n = a.name();
            if ((n == "xmlns" || n.substr(0, 6) == "xmlns:") && !root.attribute(a.name()))
                root.append_attribute(a.name()) = a.value();
        }
    }
    if (!root.attribute("xmlns")) root.append_attribute("xmlns") = kSvgNamespace;
    if (!root.attribute("xmlns:xlink")) {
        // Adds the xlink namespace only when some attribute uses the xlink: prefix; check returns
        // false once one is found, which stops the walk.
        struct UsesXlink : pugi::xml_tree_walker {
            bool found = false;
            bool check(pugi::xml_node n) {
                for (pugi::xml_attribute a : n.attributes())
                    if (std::string_view(a.name()).substr(0, 6) == "xlink:") found = true;
                return !found;
            }
            bool for_each(pugi::xml_node& n) override { return check(n); }
        } walker;
        // traverse visits only descendants, so the root is checked by hand first.
        if (walker.check(root)) root.traverse(walker);
        if (walker.found) root.append_attribute("xmlns:xlink") = kXlinkNamespace;
    }
    std::ostringstream out;
    // Serialised without formatting or declaration; measureSvg and the stored text both use this
    // string.
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);

    std::string err;
    auto size = measureSvg(out.str(), err);
    if (!size) {
        problem({lineOf(svg), w.symbol}, "broken inline SVG: " + err + "; shape dropped");
        return nullptr;
    }
    auto va = std::make_shared<VectorArt>();
    // The source label, such as "scene.xml:40 (inline SVG)", points back at the library file.
    va->source = file_ + ":" + std::to_string(lineOf(svg)) + " (inline SVG)";
    va->svg = out.str();
    va->bounds = {ox, oy, size->width, size->height};
    va->resolution = resolution;
    return va;
}

void Loader::readText(pugi::xml_node el, ChildDef& cd, const Where& w) {
    auto td = std::make_shared<TextDef>();
    // A text box starts from the TextDef defaults, and a negative size replaces both width and
    // height with 100 by 30.
    td->width = number(el, "width", td->width, w);
    td->height = number(el, "height", td->height, w);
    if (td->width < 0 || td->height < 0) {
        problem(w, "negative text box size; using 100x30");
        td->width = 100;
        td->height = 30;
    }
    TextFormat& f = td->format;
    if (pugi::xml_attribute a = el.attribute("font")) {
        std::string font = std::string(trimAscii(a.value()));
        if (font.empty()) problem(w, "empty font name; using the default font");
        else f.font = font;
    }
    if (el.attribute("size")) {
        // A malformed size falls back to 12 through number(); a zero or negative size keeps the
        // format's default.
        double s = number(el, "size", 12, w);
        if (s <= 0) problem(w, "text size must be positive; using the default size");
        else f.size = s;
    }
    if (pugi::xml_attribute a = el.attribute("color")) {
        if (auto c = parseColor(a.value())) f.color = *c;
        else problem(w, std::string("bad colour color=\"") + a.value() + "\" (use #RRGGBB); using the default");
    }
    if (pugi::xml_attribute a = el.attribute("align")) {
        std::string align = std::string(trimAscii(a.value()));
        if (align == "left" || align == "center" || align == "right" || align == "justify") f.align = align;
        else problem(w, "bad align=\"" + align + "\" (left, center, right or justify); using the default");
    }
    // These are applied only when present, so the TextFormat defaults stand otherwise.
    if (el.attribute("bold")) f.bold = flag(el, "bold", false, w);
    if (el.attribute("italic")) f.italic = flag(el, "italic", false, w);
    if (el.attribute("leading")) f.leading = number(el, "leading", 0, w);
    td->multiline = flag(el, "multiline", td->multiline, w);
    td->wordWrap = flag(el, "wordWrap", td->wordWrap, w);
    td->selectable = flag(el, "selectable", td->selectable, w);

    std::string text;
    // All text and CDATA children are joined in order; the text of <key> elements is not included.
    for (pugi::xml_node c : el.children())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) text += c.value();
    std::string_view space = el.attribute("xml:space").value();
    // Without xml:space="preserve" the joined text is trimmed at both ends.
    if (space != "preserve") text = std::string(trimAscii(text));
    td->text = std::move(text);
    cd.text = td;
}

// A clip is kept if its symbol is being loaded now, is already in the library, or is a registered
// class. Whether a symbol counts as known is checked before any child is dropped.
void Loader::dropUnknownSymbols(const SymbolLibrary& into) {
    for (const std::string& name : order_) {
        PendingSymbol& ps = symbols_[name];
        auto& ch = ps.def.children;
        for (size_t i = 0; i < ch.size();) {
            const ChildDef& cd = ch[i];
            if (cd.kind == ChildDef::Kind::Symbol && !symbols_.count(cd.symbolName) && !into.has(cd.symbolName) &&
                !ClassRegistry::global().has(cd.symbolName)) {
                std::string inst = cd.instanceName.empty() ? "" : " '" + cd.instanceName + "'";
                problem(ps.def.sourceFile, ps.childLines[i], &name,
                        "clip" + inst + " uses unknown symbol '" + cd.symbolName + "'; child dropped");
                ch.erase(ch.begin() + static_cast<ptrdiff_t>(i));
                ps.childLines.erase(ps.childLines.begin() + static_cast<ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
    }
}

// Marks are Fresh (never seen), Open (on the current path) or Done. An edge to an Open name closes
// a loop.
void Loader::dropCycles(const SymbolLibrary& into) {
    // A symbol that contains itself would build instances without end: depth-first
    // search from every symbol, dropping each child that closes a loop.
    enum Mark { Fresh, Open, Done };
    std::map<std::string, Mark> mark;
    auto childrenOf = [&](const std::string& n) -> const std::vector<ChildDef>* {
        if (auto it = symbols_.find(n); it != symbols_.end()) return &it->second.def.children;
        if (auto d = into.find(n)) return &d->children;
        return nullptr;
    };
    for (const std::string& start : order_) {
        // A symbol already reached from an earlier start is not searched again.
        if (mark[start] != Fresh) continue;
        struct Step {
            std::string name;
            size_t next = 0;
        };
        // An explicit stack avoids recursion, which chains of nested clips could otherwise make
        // deep. next is the index of the next child to look at.
        std::vector<Step> stack{{start, 0}};
        mark[start] = Open;
        while (!stack.empty()) {
            Step& top = stack.back();
            const std::vector<ChildDef>* ch = childrenOf(top.name);
            // Names without children here, such as registered classes, are finished at once.
            if (!ch || top.next >= ch->size()) {
                mark[top.name] = Done;
                stack.pop_back();
                continue;
            }
            size_t i = top.next++;
            const ChildDef& cd = (*ch)[i];
            if (cd.kind != ChildDef::Kind::Symbol) continue;
            // operator[] gives Fresh to a name seen for the first time.
            Mark m = mark[cd.symbolName];
            if (m == Fresh) {
                mark[cd.symbolName] = Open;
                stack.push_back({cd.symbolName, 0});
            } else if (m == Open) {
                auto it = symbols_.find(top.name);
                // Children of symbols already in the library are not changed.
                if (it == symbols_.end()) continue;  // a loop among symbols loaded earlier is not ours
                PendingSymbol& ps = it->second;
                problem(ps.def.sourceFile, ps.childLines[i], &ps.def.name,
                        "clip of '" + cd.symbolName + "' would contain '" + ps.def.name +
                            "' inside itself; child dropped");
                ps.def.children.erase(ps.def.children.begin() + static_cast<ptrdiff_t>(i));
                ps.childLines.erase(ps.childLines.begin() + static_cast<ptrdiff_t>(i));
                // The erase moved the next child into slot i, so next steps back to it.
                --top.next;
            }
        }
    }
}

void Loader::dropOversized(const SymbolLibrary& into) {
    // Nesting multiplies: a few lines can ask for millions of instances or a chain deeper
    // than the stack. Children past a budget of instances or of depth are dropped.
    constexpr uint64_t kMaxInstances = 20000;
    constexpr int kMaxDepth = 48;
    struct Size {
        // A symbol, or any non-clip child, counts as one instance at depth 1.
        uint64_t instances = 1;
        int depth = 1;
    };
    std::map<std::string, Size> size;
    auto childrenOf = [&](const std::string& n) -> const std::vector<ChildDef>* {
        if (auto it = symbols_.find(n); it != symbols_.end()) return &it->second.def.children;
        if (auto d = into.find(n)) return &d->children;
        return nullptr;
    };
    // Runs once per symbol, after all its children are settled. A symbol with three shapes totals
    // 4 instances at depth 2, and a clip of it then adds 4 instances and one more level of depth.
    auto settle = [&](const std::string& name) {
        Size total;
        auto it = symbols_.find(name);
        std::vector<ChildDef>* own = it != symbols_.end() ? &it->second.def.children : nullptr;
        const std::vector<ChildDef>* ch = own ? own : childrenOf(name);
        for (size_t i = 0; ch && i < ch->size();) {
            const ChildDef& cd = (*ch)[i];
            Size part = cd.kind == ChildDef::Kind::Symbol ? size[cd.symbolName] : Size{};
            // Children are added in order until one would take the total past 20000 instances or
            // the depth past 48; that child is dropped and later children are still tried.
            bool tooMany = total.instances + part.instances > kMaxInstances;
            bool tooDeep = part.depth + 1 > kMaxDepth;
            // Only symbols loaded now are trimmed; library symbols are measured but left as they
            // are.
            if ((tooMany || tooDeep) && own) {
                PendingSymbol& ps = it->second;
                problem(ps.def.sourceFile, ps.childLines[i], &ps.def.name,
                        std::string(tooMany ? "more than " + std::to_string(kMaxInstances) + " instances"
                                            : "nesting deeper than " + std::to_string(kMaxDepth)) +
                            " with '" + cd.symbolName + "'; child dropped");
                own->erase(own->begin() + static_cast<ptrdiff_t>(i));
                ps.childLines.erase(ps.childLines.begin() + static_cast<ptrdiff_t>(i));
                // The next child has moved into slot i, so i stays put.
                continue;
            }
            total.instances += part.instances;
            total.depth = std::max(total.depth, part.depth + 1);
            ++i;
        }
        size[name] = total;
    };
    // Post-order walk without recursion (the graph has no loops any more).
    std::map<std::string, bool> visited;
    // Post-order: each child symbol is settled before its parent, so size[] holds final numbers
    // when the parent reads them.
    for (const std::string& start : order_) {
        if (visited[start]) continue;
        std::vector<std::pair<std::string, size_t>> stack{{start, 0}};
        visited[start] = true;
        while (!stack.empty()) {
            // The reference is into the stack, so the name is copied before the pop destroys it.
            auto& [name, next] = stack.back();
            const std::vector<ChildDef>* ch = childrenOf(name);
            if (!ch || next >= ch->size()) {
                std::string done = name;
                stack.pop_back();
                settle(done);
                continue;
            }
            const ChildDef& cd = (*ch)[next++];
            // A symbol already visited is fully settled, because the graph has no loops, and is
            // not pushed again.
            if (cd.kind == ChildDef::Kind::Symbol && !visited[cd.symbolName]) {
                visited[cd.symbolName] = true;
                stack.push_back({cd.symbolName, 0});
            }
        }
    }
}

void Loader::finish(SymbolLibrary& into) {
    // The order matters: unknown names are removed first, and the size walk relies on dropCycles
    // having removed every loop.
    dropUnknownSymbols(into);
    dropCycles(into);
    dropOversized(into);
    for (const std::string& name : order_) {
        // Symbols are added in load order, each definition moved out of the pending map.
        auto def = std::make_shared<SymbolDef>(std::move(symbols_[name].def));
        into.add(def);
        report_.symbols.push_back(name);
    }
}

} // namespace

// Lists the .xml files in the library folder (not its subfolders), reports expected names that are
// absent, reads the files in name order with art read ahead, then finishes into `into`. The
// returned report holds every problem.
LibraryLoadReport loadLibrary(const std::string& libraryDir, const std::string& artDir, SymbolLibrary& into,
                              const std::vector<std::string>& expected) {
    LibraryLoadReport report;
    Loader loader(artDir, report);
    auto problem = [&report](const std::string& msg) {
        trace("Library: " + msg);
        report.problems.push_back(msg);
    };
    std::vector<fs::path> files;
    std::error_code ec;
    fs::directory_iterator it(libraryDir, ec);
    // A folder that cannot be opened ends the load with one problem and nothing loaded.
    if (ec) {
        problem(libraryDir + ": cannot open the library folder (" + ec.message() + ")");
        return report;
    }
    std::vector<std::string> found;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        if (it->path().extension() != ".xml") continue;
        found.push_back(it->path().filename().string());
        std::error_code fec;
        // A .xml entry that is a folder or a special file is reported and skipped, but still
        // counts as found for the expected check.
        if (it->is_regular_file(fec)) files.push_back(it->path());
        else problem(found.back() + ": " + (it->is_directory(fec) ? "a folder" : "not a regular file") + "; skipped");
    }
    for (const std::string& name : expected)
        if (std::find(found.begin(), found.end(), name) == found.end())
            problem(name + ": missing from " + libraryDir + "; none of its symbols are there");
    // Sorting by file name keeps the load order, and so which redefinition wins, the same on every
    // run.
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
    // Helper threads start only when there is something to read.
    std::optional<ArtPrefetch> prefetch;
    if (!files.empty()) {
        prefetch.emplace(artDir);
        loader.readAhead(&*prefetch);
    }
    for (const fs::path& f : files) loader.readFile(f);
    // The loader drops its pointer before the prefetcher is destroyed; destroying it stops and
    // joins the helpers before finish runs.
    loader.readAhead(nullptr);
    prefetch.reset();
    loader.finish(into);
    return report;
}

std::string defaultLibraryDir() { return assetsDirectory() + "/library"; }
std::string defaultArtDir() { return assetsDirectory() + "/art"; }

} // namespace vimo
