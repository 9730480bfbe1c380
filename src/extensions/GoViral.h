#pragma once
// The social-sharing kit on the desktop. The generic share sheet saves the picture in the
// pictures folder (never over another file; a file holding the same picture is used again),
// puts the message on the clipboard and opens the folder; the tweet sheet opens the
// network's web intent in the browser; the mail composer hands subject, body and picture
// (kept in the user's cache folder) to the desktop's mail program (xdg-email); the Facebook
// page opens in the browser. Programs start from argument vectors, never a shell, and get
// absolute paths only.
// Every dialog answers an object whose listeners hear the outcome on a later frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/EventDispatcher.h"

namespace vimo {

class BitmapData;

class GVShareEvent : public Event {
public:
    static constexpr const char* SHARED = "shared";
    static constexpr const char* FAILED = "failed";
    using Event::Event;
};

class GVTwitterEvent : public Event {
public:
    static constexpr const char* TW_DIALOG_FINISHED = "twDialogFinished";
    static constexpr const char* TW_DIALOG_FAILED = "twDialogFailed";
    static constexpr const char* TW_DIALOG_CANCELED = "twDialogCanceled";
    using Event::Event;
};

class GVMailEvent : public Event {
public:
    static constexpr const char* MAIL_SENT = "mailSent";
    // The desktop's mail program took the message over; whether it goes out is its business.
    static constexpr const char* MAIL_SAVED = "mailSaved";
    static constexpr const char* MAIL_CANCELED = "mailCanceled";
    static constexpr const char* MAIL_FAILED = "mailFailed";
    using Event::Event;
};

class GVFacebookEvent : public Event {
public:
    static constexpr const char* FB_LOGGED_IN = "fbLoggedIn";
    static constexpr const char* FB_LOGGED_OUT = "fbLoggedOut";
    static constexpr const char* FB_LOGIN_CANCELED = "fbLoginCanceled";
    static constexpr const char* FB_LOGIN_FAILED = "fbLoginFailed";
    static constexpr const char* FB_READ_PERMISSIONS_UPDATED = "fbReadPermissionsUpdated";
    static constexpr const char* FB_PUBLISH_PERMISSIONS_UPDATED = "fbPublishPermissionsUpdated";
    static constexpr const char* FB_READ_PERMISSIONS_FAILED = "fbReadPermissionsFailed";
    static constexpr const char* FB_PUBLISH_PERMISSIONS_FAILED = "fbPublishPermissionsFailed";
    static constexpr const char* FB_PERMISSIONS_REFRESHED = "fbPermissionsRefreshed";
    static constexpr const char* FB_PERMISSIONS_REFRESH_FAILED = "fbPermissionsRefreshFailed";
    using Event::Event;
};

// The answer of one dialog: its listeners hear the outcome on a later frame.
template <class E>
class GVDialog : public std::enable_shared_from_this<GVDialog<E>> {
public:
    void addDialogListener(std::function<void(E&)> f) { listeners_.push_back(std::move(f)); }
    // Delivers the outcome on the next frame to the listeners added by then.
    void finish(std::string type);

private:
    std::vector<std::function<void(E&)>> listeners_;
};
using GVShareDispatcher = GVDialog<GVShareEvent>;
using GVTwitterDispatcher = GVDialog<GVTwitterEvent>;
using GVMailDispatcher = GVDialog<GVMailEvent>;

class GoViral : public EventDispatcher {
public:
    static constexpr const char* VERSION = "1.0 (desktop)";
    static bool isSupported();
    static void create();
    // The instance after create(), else nullptr.
    static GoViral* goViral();

    bool isFacebookSupported() const { return true; }
    void initFacebook(const std::string& appId, const std::string& urlSchemeSuffix);
    bool isGenericShareAvailable() const { return true; }
    std::shared_ptr<GVShareDispatcher> shareGenericMessageWithImage(const std::string& subject,
                                                                    const std::string& message, bool isHtml,
                                                                    const BitmapData& image, double popoverX,
                                                                    double popoverY);
    bool isTweetSheetAvailable() const { return true; }
    std::shared_ptr<GVTwitterDispatcher> showTweetSheetWithImage(const std::string& text, const BitmapData& image);
    // True when the desktop has xdg-email.
    bool isEmailAvailable() const;
    std::shared_ptr<GVMailDispatcher> showEmailComposerWithBitmap(const std::string& subject,
                                                                  const std::string& toWhom,
                                                                  const std::string& body, bool isBodyHtml,
                                                                  const BitmapData& image,
                                                                  const std::string& imageFileName = "");
    void presentFacebookPageOrProfile(const std::string& pageId);
    std::string debugName() const override { return "GoViral"; }

    // The web address a tweet opens (the configured intent with the text percent-encoded).
    static std::string tweetAddress(const std::string& text);

private:
    // The picture's file in the pictures folder; "" (logged) when it cannot be written.
    std::string savePicture(const BitmapData& image);
    bool copyToClipboard(const std::string& text);
};

} // namespace vimo
