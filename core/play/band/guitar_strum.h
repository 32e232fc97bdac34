// Guitar strumming: re-renders a comp's block chords for a guitar. Within each block
// chord of three or more notes the notes enter one after another from the lowest
// pitch up, spread over the instrument's strum time, each entering later only by
// getting shorter, so the chord still ends together. A SUSTAIN profile first turns
// each stretch between written chord changes into one held chord.
//
//   std::vector<Note> guitar =
//       applyInstrument(notes, pulses.bars, changes, &profile(ChordInstrument::JAZZ_GUITAR),
//       tempo);
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/play/arranger.h"
#include "core/play/voicing_profile.h"

namespace pindrake::core::play::band {

// The strum time of `profile` in pulses at `tempo`: strumMs over the length of a
// pulse, for a GUITAR profile with a strum time and a tempo above 0; else 0.
double strumStep(const VoicingProfile& profile, int32_t tempo);

// Spreads each block chord of three or more PIANO or GUITAR notes of one bar (starts
// relative to the bar, `length` pulses long) over `step` pulses, or over what is left
// of the bar when that is less: the lowest note keeps its start, the highest enters
// `step` later, and each moved note keeps its end (but lasts at least 0.05 pulses and
// ends by the bar's end). Notes within 1e-6 of a chord's first start belong to it;
// other parts are never moved. The list keeps its order.
std::vector<Note> strumBlockChords(std::vector<Note> notes, double length, double step);

// The comp's `notes`, strummed bar by bar for `profile` (none: nullptr) at `tempo`.
// `bars` are (start, length) pairs in time order without overlaps; `changes` the
// pulses at which written chords start, read only by a SUSTAIN profile, which holds
// one chord (the segment's first strike, at 0.9 of the segment's mean velocity) from
// each change to the next. Notes in no bar are dropped; the result lists the notes
// bar by bar in input order. Without a profile, notes or bars, or when the profile
// neither strums nor sustains, the notes come back unchanged. Makes no draw.
std::vector<Note> applyInstrument(const std::vector<Note>& notes,
                                  const std::vector<std::pair<double, double>>& bars,
                                  const std::vector<double>& changes, const VoicingProfile* profile,
                                  int32_t tempo);

}  // namespace pindrake::core::play::band
