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

void Save_Settings::onAddedToStage(Event& e) {
    e.stopImmediatePropagation();
    removeEventListener(Event::ADDED_TO_STAGE, listener(this, &Save_Settings::onAddedToStage));
    datenLesen();
}

File Save_Settings::getFile(const std::string& name, const std::string& extension, const std::string& folder,
                            const File* base) const {
    std::string path = (base ? *base : File::documentsDirectory()).nativePath();
    if (!folder.empty()) path += "/" + folder;
    path += "/" + name + "." + extension;
    return File(path);
}

File Save_Settings::settingsFile() const { return getFile("sprache", "dat", "marobrenk/games/vimo"); }

Value Save_Settings::getData(const File& file) const {
    if (!file.exists()) return Value::null();
    try {
        FileStream fs;
        fs.open(file, FileMode::READ);
        Value v = fs.readObject();
        fs.close();
        if (v.isNullish()) return Value::null();
        if (!v.isObject()) {
            trace("Settings file " + file.nativePath() + " holds no record; using defaults");
            return Value::null();
        }
        return v;
    } catch (const std::exception& ex) {
        trace("Settings file " + file.nativePath() + " cannot be read (" + ex.what() + "); using defaults");
        return Value::null();
    }
}

bool Save_Settings::saveData(const Value& record, const File& file) const {
    try {
        FileStream fs;
        fs.open(file, FileMode::WRITE);
        fs.writeObject(record);
        fs.close();
        return true;
    } catch (const std::exception& ex) {
        trace("Settings could not be saved to " + file.nativePath() + ": " + ex.what());
        return false;
    }
}

int Save_Settings::systemLanguageNumber() { return Sprache::fromSystemLanguage(Capabilities::language()); }

void Save_Settings::writeFields(Value& record) const {
    record.set("spiel_score", Value::integer(spiel_score));
    record.set("hg_sound_an", Value::boolean(hg_sound_an));
    record.set("sound_fx_an", Value::boolean(sound_fx_an));
    record.set("kidsmode", Value::integer(kidsmode));
    record.set("schrift", Value::integer(schrift));
    record.set("sprache_nr", Value::integer(sprache_nr));
    record.set("swipe", Value::boolean(swipe));
    record.set("brain", Value::boolean(brain));
}

Value Save_Settings::fullRecord() const {
    Value r = Value::object();
    writeFields(r);
    return r;
}

void Save_Settings::datenLesen() {
    File file = settingsFile();
    Value record = getData(file);
    int systemLanguage = systemLanguageNumber();
    if (!record.isNull()) {
        spiel_score = record.get("spiel_score").toInt();
        hg_sound_an = record.get("hg_sound_an").toBoolean();
        sound_fx_an = record.get("sound_fx_an").toBoolean();
        kidsmode = record.get("kidsmode").toInt();
        schrift = record.get("schrift").toInt();
        if (record.get("sprache_nr").isNullish()) record.set("sprache_nr", Value::integer(systemLanguage));
        sprache_nr = record.get("sprache_nr").toInt();
        if (record.get("swipe").isNullish()) record.set("swipe", Value::boolean(false));
        swipe = record.get("swipe").toBoolean();
        brain = record.get("brain").toBoolean();
    } else {
        trace("no data exists");
        spiel_score = 0;
        hg_sound_an = true;
        sound_fx_an = true;
        kidsmode = 0;
        schrift = 2;
        swipe = false;
        brain = false;
        sprache_nr = systemLanguage;
        record = fullRecord();
    }
    saveData(record, file);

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

void Save_Settings::datenSichern() {
    File file = settingsFile();
    Value record = getData(file);
    if (!record.isNull()) {
        trace("data exists");
        writeFields(record);  // members of other names stay
    } else {
        // Nothing readable on disk: write the whole record rather than losing the settings.
        record = fullRecord();
    }
    main_class.sprache_nr = sprache_nr;
    land_set();
    saveData(record, file);
    main_class.best_score = spiel_score;
    main_class.swipe = swipe;
    main_class.brain = brain;
}

void Save_Settings::neue_einstellungen(int score) { spiel_score = score; datenSichern(); }
void Save_Settings::sound_einstellungen(bool musik, bool effekte) {
    hg_sound_an = musik;
    sound_fx_an = effekte;
    datenSichern();
}
void Save_Settings::kids_einstellungen(int kids) { kidsmode = kids; datenSichern(); }
void Save_Settings::sprach_einstellungen(int sprache) { sprache_nr = sprache; datenSichern(); }
void Save_Settings::schrift_einstellungen(int variante) { schrift = variante; datenSichern(); }
void Save_Settings::swipe_einstellungen(bool inverted) { swipe = inverted; datenSichern(); }
void Save_Settings::brain_einstellungen(bool on) { brain = on; datenSichern(); }

} // namespace vimo
