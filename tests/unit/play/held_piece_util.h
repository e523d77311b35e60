// The desk beneath the held piece as the desk-image renderer keeps it, for tests that reproduce
// the board's pick-up and drag step by step. Where the puzzle is drawn through the presenter
// there is no such copy: saving and restoring do nothing and under() is null.
#pragma once
#include "presentation/desk_image_renderer.h"
#include "presentation/scene.h"

inline DeskImageRenderer* desk_image_renderer(Scene& g) { return dynamic_cast<DeskImageRenderer*>(&renderer(g)); }
inline void save_under(Scene& g) {
    if (DeskImageRenderer* r = desk_image_renderer(g)) r->save_under(g);
}
inline void restore_under(Scene& g, const Rect& at) {
    if (DeskImageRenderer* r = desk_image_renderer(g)) r->restore_under(g, at);
}
inline const BitMap* under(Scene& g) {
    const DeskImageRenderer* r = desk_image_renderer(g);
    return r ? r->under() : nullptr;
}
