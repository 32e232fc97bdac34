// The groove files: each builds its groove once, the first time it is asked for, and
// keeps it for the rest of the process. The registry asks for them in its order.
#pragma once

#include "core/play/pattern/pattern_style.h"

namespace pindrake::core::play::pattern::styles {

const PatternStyle& bossaStyle();
const PatternStyle& gypsyJazzStyle();
const PatternStyle& balladSwingStyle();
const PatternStyle& tradJazzStyle();
const PatternStyle& funkStyle();
const PatternStyle& rockStyle();
const PatternStyle& popStyle();
const PatternStyle& slowRockStyle();
const PatternStyle& shuffleStyle();
const PatternStyle& discoStyle();
const PatternStyle& houseStyle();
const PatternStyle& soulRnbStyle();
const PatternStyle& smoothStyle();
const PatternStyle& reggaeStyle();
const PatternStyle& bluegrassStyle();
const PatternStyle& countryStyle();
const PatternStyle& sambaStyle();
const PatternStyle& sonMontuno32Style();
const PatternStyle& sonMontuno23Style();
const PatternStyle& chaChaStyle();
const PatternStyle& boleroStyle();
const PatternStyle& calypsoStyle();
const PatternStyle& afroStyle();
const PatternStyle& rock128Style();

}  // namespace pindrake::core::play::pattern::styles
