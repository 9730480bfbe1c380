// The game-over photo: taken of the quiz screen, shown in the photo panel, dropped when
// the next game starts.
#include <cmath>

#include "platform/Log.h"
#include "services/FotoContainer.h"
#include "shell/Main.h"
#include "tween/TweenMax.h"

namespace vimo {

void Main::foto_machen() {
    if (!spiel_screen) return;
    // The screen is drawn unscaled, so the canvas takes its unscaled size: the panel, which
    // has the screen's scale, then shows the whole screen on every device.
    const double sx = spiel_screen->scaleX(), sy = spiel_screen->scaleY();
    const int w = sx != 0 ? static_cast<int>(std::trunc(spiel_screen->width() / std::abs(sx))) : 0;
    const int h = sy != 0 ? static_cast<int>(std::trunc(spiel_screen->height() / std::abs(sy))) : 0;
    bmd = std::make_shared<BitmapData>(w, h, true, 0);
    bitmap = std::make_shared<Bitmap>(bmd, "auto", false);
    bmd->draw(*spiel_screen);
}

void Main::foto_anzeigen() {
    // A second press while the panel still slides in replaces it: one panel at a time, so
    // the one that a press slides out is the one on the screen.
    if (foto_container && foto_container->parent() == this) removeChild(foto_container.get());
    const Geraet_Layout l = layout();
    auto panel = std::make_shared<FotoContainer>();
    foto_container = panel;
    addChild(panel);
    // Placed like every panel, then slid in from the left.
    l.place(*panel);
    panel->setX(l.xpos - 1500);
    if (l.iphone()) panel->gotoAndStop(3);
    if (bitmap) {
        panel->addChild(bitmap);
        bitmap->setX(0);
        bitmap->setY(0);
    } else {
        trace("foto_anzeigen: no photo taken yet");
    }
    TweenVars in;
    in.x = l.xpos;
    TweenMax::to(panel.get(), 0.3, in);
    panel->addEventListener(MouseEvent::MOUSE_DOWN, listener(this, &Main::foto_ausblenden), false, 0, true);
}

void Main::foto_ausblenden(Event& e) {
    e.stopImmediatePropagation();
    if (!foto_container) return;
    TweenVars out;
    out.x = layout().xpos + 800;
    out.onComplete = bind(this, &Main::foto_ausblendung);
    TweenMax::to(foto_container.get(), 0.3, out);
}

void Main::foto_ausblendung() {
    if (foto_container && foto_container->parent() == this) removeChild(foto_container.get());
}

void Main::foto_loeschen() {
    if (bmd) bmd->dispose();
    if (!foto_container) return;
    if (bitmap && bitmap->parent() == foto_container.get()) foto_container->removeChild(bitmap.get());
    if (foto_container->parent() == this) removeChild(foto_container.get());
    foto_container.reset();
}

} // namespace vimo
