#pragma once
// The settings store: one AMF3 record in "<documents>/marobrenk/games/vimo/sprache.dat",
// read once at start-up (or created), mirrored into Main, and rewritten whole by a
// read-modify-write at every change (a save that changes nothing leaves the file alone).
//
// A file that does not decode is moved aside to "sprache.dat.damaged" before the
// defaults replace it. A file that is there but cannot be read (no permission, an I/O
// error, a FIFO or folder in its place) is never written: the settings then live in
// memory for the run.
#include <string>

#include "platform/MovieClip.h"
#include "platform/amf/Value.h"
#include "platform/files/File.h"

namespace vimo {

class Main;

class Save_Settings : public MovieClip {
public:
    explicit Save_Settings(Main& main);
    std::string className() const override { return "Save_Settings"; }

    Main& main_class;
    int spiel_score = 0;
    bool hg_sound_an = false;
    bool sound_fx_an = false;
    int kidsmode = 0;
    int schrift = 0;
    int sprache_nr = 0;
    bool swipe = false;
    bool brain = false;

    void onAddedToStage(Event& e);
    void neue_einstellungen(int score);
    void sound_einstellungen(bool music, bool effects);
    void kids_einstellungen(int kids);
    void sprach_einstellungen(int language);
    void schrift_einstellungen(int variant);
    void swipe_einstellungen(bool inverted);
    void brain_einstellungen(bool on);
    void datenLesen();
    void land_set();
    void datenSichern();

    File getFile(const std::string& name, const std::string& extension, const std::string& folder,
                 const File* base = nullptr) const;
    // The stored record; null when there is none. A file that does not decode, or that
    // holds something other than a record, is moved aside and reads as none. A file that
    // cannot be read reads as none with `unreadable` set, and is left as it is.
    Value getData(const File& file, bool* unreadable = nullptr) const;
    // False when the write failed (logged; the old file stays). Not `durable`: the write does
    // not wait for the disk (for a record of defaults only, which a crash could not lose).
    bool saveData(const Value& record, const File& file, bool durable = true) const;

    // Language number of the system language: de 2, ru 3, tr 4, sv 5, fr 6, else 1.
    static int systemLanguageNumber();

private:
    File settingsFile() const;
    // Moves a file that does not decode to "<name>.damaged"; false (logged) when it stays.
    bool moveAside(const File& file, const std::string& why) const;
    // The eight members from the store's fields; others in the record are left alone. Answers
    // whether any of them changed.
    bool writeFields(Value& record) const;
    Value fullRecord() const;

    // The start-up read could not read the file: saves leave it alone for this run.
    bool fileLeftAlone_ = false;
};

} // namespace vimo
