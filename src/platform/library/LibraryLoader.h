#pragma once
// Reads the symbol library (assets/library/*.xml) into SymbolDefs.
// A broken entry is reported and skipped; everything else still loads.
#include <string>
#include <vector>

#include "platform/Symbol.h"

namespace vimo {

struct LibraryLoadReport {
    std::vector<std::string> files;     // library files read, in load order
    std::vector<std::string> symbols;   // symbols added to the library, in load order
    std::vector<std::string> problems;  // one line each, naming file, line and symbol
    bool ok() const { return problems.empty(); }
};

// Loads every *.xml directly in `libraryDir` (by name) into `into`; art paths are
// relative to `artDir`. Every problem is also traced; a file that cannot be used at all
// (unreadable, not XML, another root, or one of `expected` missing) is named in one line.
LibraryLoadReport loadLibrary(const std::string& libraryDir, const std::string& artDir, SymbolLibrary& into,
                              const std::vector<std::string>& expected = {});

// The library and art folders of the content root (assetsDirectory()).
std::string defaultLibraryDir();
std::string defaultArtDir();

} // namespace vimo
