/*
 * Installs a runtime hook that redraws through the renderer after each tick and counts the frames
 * drawn. The hook holds only a weak reference, so it does nothing once the RenderHook is gone.
 */
#include "platform/render/RenderHook.h"

#include "platform/Runtime.h"
#include "platform/render/Renderer.h"

namespace vimo {

RenderHook::RenderHook(Runtime& rt, Renderer& renderer, std::function<void(Renderer&)> onDrawn)
    : state_(std::make_shared<State>(State{&renderer, std::move(onDrawn)})), rt_(&rt),
      generation_(rt.generation()) {
    std::weak_ptr<State> weak = state_;
    rt.setRenderHook([weak] {
        auto s = weak.lock();
        if (!s || !s->renderer->renderIfChanged()) return;
        ++s->drawn;
        if (s->onDrawn) s->onDrawn(*s->renderer);
    });
}

RenderHook::~RenderHook() {
    // Clears the hook only in the same runtime and generation, so a later hook is kept.
    if (Runtime::exists() && &Runtime::current() == rt_ && rt_->generation() == generation_)
        rt_->setRenderHook(nullptr);
}

} // namespace vimo
