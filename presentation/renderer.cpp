/*
 * Keeps the scene's renderer matched to the puzzle on the desk and makes one when asked: the
 * presenter renderer when the puzzle has pieces and use_presenter is set, otherwise the desk-image
 * renderer.
 */
#include "presentation/renderer.h"

#include "presentation/desk_image_renderer.h"
#include "presentation/presenter_renderer.h"
#include "presentation/scene.h"

namespace {
// The one place that chooses how a puzzle is drawn.
std::unique_ptr<Renderer> choose_renderer(const Scene& g) {
    if (g.jig && g.jig->pmax > 0 && g.settings.use_presenter) return std::make_unique<PresenterRenderer>(g);
    return std::make_unique<DeskImageRenderer>(g.jig ? g.jig->serial : 0);
}
}  // namespace

Renderer& renderer(Scene& g) {
    const uint64_t puzzle = g.jig ? g.jig->serial : 0;
    // With no renderer, or one made for another serial (no puzzle counts as serial 0), a new one
    // is chosen, so each new puzzle is chosen for afresh.
    if (!g.renderer || g.renderer->puzzle() != puzzle) g.renderer = choose_renderer(g);
    return *g.renderer;
}

void drop_renderer(Scene& g) { g.renderer.reset(); }

bool trays_possible(const Settings& s) { return s.use_presenter != 0; }
