#pragma once
// The share menu: sends a picture of the best score with a text to social services.
// One instance for the whole run, shown by Main::viral_an and hidden by its back button.
#include <memory>
#include <string>

#include "platform/Bitmap.h"
#include "platform/MovieClip.h"
#include "platform/TextField.h"

namespace vimo {

class Main;

// The share picture's symbol: drawn into a bitmap, never shown on the display list.
class Zielfoto : public MovieClip {
public:
    Zielfoto() : MovieClip("Zielfoto") {}
    std::string className() const override { return "Zielfoto"; }
    MovieClip* beat_mc() const { return child<MovieClip>("beat_mc"); }
    TextField* best_txt() const { return child<TextField>("best_txt"); }
};

class GoViralExample : public MovieClip {
public:
    explicit GoViralExample(Main& main);
    std::string className() const override { return "GoViralExample"; }

    MovieClip* back_btn() const { return child<MovieClip>("back_btn"); }
    MovieClip* email() const { return child<MovieClip>("email"); }
    MovieClip* instagram() const { return child<MovieClip>("instagram"); }
    MovieClip* like() const { return child<MovieClip>("like"); }
    MovieClip* monster_mc() const { return child<MovieClip>("monster_mc"); }
    TextField* posted_cyr_txt() const { return child<TextField>("posted_cyr_txt"); }
    TextField* posted_txt() const { return child<TextField>("posted_txt"); }
    MovieClip* sms() const { return child<MovieClip>("sms"); }
    MovieClip* telegram() const { return child<MovieClip>("telegram"); }
    MovieClip* text_mc() const { return child<MovieClip>("text_mc"); }
    MovieClip* twitter() const { return child<MovieClip>("twitter"); }
    MovieClip* whatsapp() const { return child<MovieClip>("whatsapp"); }
    Main& main_class;
    std::shared_ptr<Zielfoto> foto;

    // The app's id at the social network (configuration).
    static std::string FACEBOOK_APP_ID();

    void viral_sprache();
    void init();
    void share_shareHandler(Event& e);
    void share_like();
    void share_whatsapp();
    void share_twitter();
    void share_email();
    void onFacebookEvent(Event& e);
    void share_insta();
    void showMainUI();
    void navi(MouseEvent& e);
    void was_tun(const std::string& name);
    std::shared_ptr<BitmapData> getOrCreateBitmapData();
    void frame1() { stop(); }

    // The texts of a language number for a best score (subject, message, tweet).
    struct Texts {
        std::string subject, message, tweet;
    };
    static Texts shareTexts(int language, int bestScore, const std::string& storeLink);

private:
    Texts textsNow() const;
    // False (with the log line) when the kit of a share action is not running.
    bool kitRunning(bool socialKit) const;
    void setText(TextField* t, const std::string& s) { if (t) t->setText(s); }
};

} // namespace vimo
