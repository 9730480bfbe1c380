/*
 * Reads the settings record once when the store joins the stage, or builds defaults, then writes
 * it back and copies the values into Main. Each setter changes one field and calls datenSichern,
 * which rereads the file, merges the eight fields and writes only when one of them differs.
 * getData, moveAside and saveData do the file handling. fileLeftAlone_ is set by the first read
 * and keeps every later save from writing a file that could not be read.
 */
#include "shell/Save_Settings.h"

#include "platform/Log.h"
#include "platform/files/FileStream.h"
#include "platform/system/Capabilities.h"
#include "shell/Main.h"
#include "shell/Sprache.h"

namespace vimo {

Save_Settings::Save_Settings(Main& main) : main_class(main) {
    addEventListener(Event::ADDED_TO_STAGE, listener(this, &Save_Settings::onAddedToStage));
}

// The listener is removed on the first arrival, so adding the store to the stage again does not
// reread the settings.
void Save_Settings::onAddedToStage(Event& e) {
    e.stopImmediatePropagation();
    removeEventListener(Event::ADDED_TO_STAGE, listener(this, &Save_Settings::onAddedToStage));
    datenLesen();
}

// The path is the base (or documents folder), then "/" + folder, then "/" + name + "." +
// extension; an empty folder leaves its segment out.
File Save_Settings::getFile(const std::string& name, const std::string& extension, const std::string& folder,
                            const File* base) const {
    std::string path = (base ? *base : File::documentsDirectory()).nativePath();
    if (!folder.empty()) path += "/" + folder;
    path += "/" + name + "." + extension;
    return File(path);
}

File Save_Settings::settingsFile() const { return getFile("sprache", "dat", "marobrenk/games/vimo"); }

namespace {

// Records are anonymous and dynamic. One written with sealed traits would refuse every
// member the store adds, so all its members become dynamic before the store touches it.
void openUp(const Value& record) {
    // Only records without a class name that have sealed members are reordered: the sealed members
    // come first, then the dynamic ones, each in their order. Every object is marked dynamic.
    auto object = record.objectData();
    if (!object) return;
    if (object->className.empty() && !object->sealed.empty()) {
        Members all = std::move(object->sealed);
        object->sealed.clear();
        for (auto& member : object->members) all.push_back(std::move(member));
        object->members = std::move(all);
    }
    object->dynamic = true;
}

} // namespace

// A missing file gives null with unreadable false, as does one that decodes to null. A failed open
// gives null with unreadable true and leaves the file. A decode error or a non-record is moved
// aside, and only a failed move sets unreadable.
Value Save_Settings::getData(const File& file, bool* unreadable) const {
    if (unreadable) *unreadable = false;
    if (!file.exists()) return Value::null();
    FileStream fs;
    try {
        fs.open(file, FileMode::READ);
    } catch (const std::exception& ex) {
        trace("Settings file " + file.nativePath() + " cannot be read (" + ex.what() + "); it is left as it is");
        if (unreadable) *unreadable = true;
        return Value::null();
    }
    Value v;
    std::string damage;
    try {
        v = fs.readObject();
    } catch (const std::exception& ex) {
        damage = ex.what();
    }
    fs.close();
    if (damage.empty() && v.isNullish()) return Value::null();
    if (damage.empty() && !v.isObject()) damage = "it holds no record";
    if (!damage.empty()) {
        if (!moveAside(file, damage) && unreadable) *unreadable = true;
        return Value::null();
    }
    openUp(v);
    return v;
}

bool Save_Settings::moveAside(const File& file, const std::string& why) const {
    File aside(file.nativePath() + ".damaged");
    std::string error = file.moveTo(aside);
    if (!error.empty()) {
        trace("Settings file " + file.nativePath() + " does not decode (" + why + ") and cannot be moved aside (" +
              error + "); it is left as it is");
        return false;
    }
    trace("Settings file " + file.nativePath() + " does not decode (" + why + "); moved to " + aside.nativePath() +
          ", using defaults");
    return true;
}

// Any exception from open, write or close is logged and answered with false; durable is set on the
// stream before the write.
bool Save_Settings::saveData(const Value& record, const File& file, bool durable) const {
    try {
        FileStream fs;
        fs.open(file, FileMode::WRITE);
        fs.setDurable(durable);
        fs.writeObject(record);
        fs.close();
        return true;
    } catch (const std::exception& ex) {
        trace("Settings could not be saved to " + file.nativePath() + ": " + ex.what());
        return false;
    }
}

int Save_Settings::systemLanguageNumber() { return Sprache::fromSystemLanguage(Capabilities::language()); }

// Each new value is compared with the stored one by kind, then by integer or boolean value; a
// member stored with another kind counts as changed and is overwritten.
bool Save_Settings::writeFields(Value& record) const {
    bool changed = false;
    auto put = [&](const char* name, Value v) {
        Value was = record.get(name);
        bool same = was.kind() == v.kind() &&
                    (v.is(ValueKind::Integer) ? was.integerValue() == v.integerValue() : was.booleanValue() == v.booleanValue());
        changed = changed || !same;
        record.set(name, std::move(v));
    };
    put("spiel_score", Value::integer(spiel_score));
    put("hg_sound_an", Value::boolean(hg_sound_an));
    put("sound_fx_an", Value::boolean(sound_fx_an));
    put("kidsmode", Value::integer(kidsmode));
    put("schrift", Value::integer(schrift));
    put("sprache_nr", Value::integer(sprache_nr));
    put("swipe", Value::boolean(swipe));
    put("brain", Value::boolean(brain));
    return changed;
}

Value Save_Settings::fullRecord() const {
    Value r = Value::object();
    writeFields(r);
    return r;
}

// Stale temporaries beside the file are removed before the read, and getData writes fileLeftAlone_
// directly.
void Save_Settings::datenLesen() {
    File file = settingsFile();
    FileStream::removeStaleTemporaries(file);
    Value record = getData(file, &fileLeftAlone_);
    int systemLanguage = systemLanguageNumber();
    bool defaultsOnly = record.isNull();
    if (!record.isNull()) {
        spiel_score = record.get("spiel_score").toInt();
        hg_sound_an = record.get("hg_sound_an").toBoolean();
        sound_fx_an = record.get("sound_fx_an").toBoolean();
        kidsmode = record.get("kidsmode").toInt();
        schrift = record.get("schrift").toInt();
        // A record without sprache_nr takes the system language, and one without swipe takes
        // false; both gaps are filled in the record that is written back.
        if (record.get("sprache_nr").isNullish()) record.set("sprache_nr", Value::integer(systemLanguage));
        sprache_nr = record.get("sprache_nr").toInt();
        if (record.get("swipe").isNullish()) record.set("swipe", Value::boolean(false));
        swipe = record.get("swipe").toBoolean();
        brain = record.get("brain").toBoolean();
    } else {
        trace("no data exists");
        spiel_score = 0;
        // Defaults: music and effects on, font variant 2, and the language from the system.
        hg_sound_an = true;
        sound_fx_an = true;
        kidsmode = 0;
        schrift = 2;
        swipe = false;
        brain = false;
        sprache_nr = systemLanguage;
        record = fullRecord();
    }
    // Defaults lost in a crash would only be defaults again: a first start does not wait for
    // the disk. What the player sets is always saved durably.
    if (fileLeftAlone_)
        trace("Settings stay in memory for this run; " + file.nativePath() + " is not written");
    else
        saveData(record, file, !defaultsOnly);

    // Main's best_score takes the stored score; Main's spiel_score is not touched.
    main_class.best_score = spiel_score;
    main_class.sound_fx_an = sound_fx_an;
    main_class.hg_sound_an = hg_sound_an;
    main_class.kidsmode = kidsmode;
    main_class.schrift = schrift;
    main_class.sprache_nr = sprache_nr;
    main_class.swipe = swipe;
    main_class.brain = brain;
    land_set();
    main_class.soundklasse_hin();
}

void Save_Settings::land_set() {
    main_class.land_name = Sprache::code(sprache_nr);
    trace("Neues LAnd :" + main_class.land_name);
}

// The file is reread so that members of other names stay. changed starts true, so a record rebuilt
// from defaults is always written.
void Save_Settings::datenSichern() {
    File file = settingsFile();
    bool unreadable = fileLeftAlone_;
    Value record = unreadable ? Value::null() : getData(file, &unreadable);
    bool changed = true;
    if (!record.isNull()) {
        trace("data exists");
        changed = writeFields(record);  // members of other names stay
    } else {
        // Nothing readable on disk: write the whole record rather than losing the settings.
        record = fullRecord();
    }
    // land_set updates Main's land_name from the new number even when nothing is written.
    main_class.sprache_nr = sprache_nr;
    land_set();
    if (unreadable)
        trace("Settings kept in memory; " + file.nativePath() + " could not be read and is not written");
    else if (changed)  // the file holds these very settings already: no write, no wait for the disk
        saveData(record, file);
    main_class.best_score = spiel_score;
    main_class.swipe = swipe;
    main_class.brain = brain;
}

// Each setter stores its argument and saves at once.
void Save_Settings::neue_einstellungen(int score) { spiel_score = score; datenSichern(); }
void Save_Settings::sound_einstellungen(bool music, bool effects) {
    hg_sound_an = music;
    sound_fx_an = effects;
    datenSichern();
}
void Save_Settings::kids_einstellungen(int kids) { kidsmode = kids; datenSichern(); }
void Save_Settings::sprach_einstellungen(int language) { sprache_nr = language; datenSichern(); }
void Save_Settings::schrift_einstellungen(int variant) { schrift = variant; datenSichern(); }
void Save_Settings::swipe_einstellungen(bool inverted) { swipe = inverted; datenSichern(); }
void Save_Settings::brain_einstellungen(bool on) { brain = on; datenSichern(); }

} // namespace vimo
