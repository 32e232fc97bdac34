// The jazz band's drummer: a drum feel chosen from the style and meter, and the drum
// part of a whole timeline played bar by bar with a groove per bar, weighted snare
// figures, a fill every eighth bar of a phrase, a crash at every chorus start, quiet
// playing under no-chord marks and a closing crash on the last bar.
//
//   KitFeel feel = kitFeelFor(setup.style, setup.timeSignature);
//   std::vector<Note> drums = drumKit(timeline, setup, drumRandom, feel, false);
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/chart/model.h"
#include "core/chart/timeline.h"
#include "core/play/arranger.h"
#include "core/play/random.h"

namespace pindrake::core::play::band {

// The drum feel; NONE is a band without drums.
enum class KitFeel { SWING, BALLAD, BOSSA, SAMBA, WALTZ, NONE };
std::string_view toString(KitFeel v);
std::ostream& operator<<(std::ostream& os, KitFeel v);

// The feel of a style (trimmed and lower-cased) in a meter; the first that holds:
// "gypsy" or "manouche" NONE, "bossa" BOSSA, "samba" SAMBA, "ballad" BALLAD, a 3/4
// meter or "waltz" WALTZ, else SWING (also for no style).
KitFeel kitFeelFor(const std::optional<std::string>& style, TimeSignature meter);

// The drum part of the timeline, in pulses, sorted by start, then pitch. Draws one
// nextDouble() per bar from `random`, then, with `humanize`, one nextInt(-6, 7) per
// note (in the order played) that moves its velocity, kept in 1..127. Of the setup
// only the tempo is read (it sets the swing). NONE, or no bars, gives no notes; a bar
// of zero beats plays nothing but still takes its draw.
std::vector<Note> drumKit(const PlaybackTimeline& timeline, const ArrangeSetup& setup,
                          Random& random, KitFeel feel, bool humanize);

}  // namespace pindrake::core::play::band
