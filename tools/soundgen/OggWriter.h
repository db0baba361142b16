#pragma once
// Writes a clip as Ogg Vorbis (mono, 44.1 kHz) through libvorbis' encoder: a tenth of the size of the
// WAV at a quality where the game's sounds are indistinguishable from it.
#include <string>

#include "tools/soundgen/Dsp.h"

namespace soundgen {

// quality: libvorbis' VBR scale, -0.1 .. 1 (0.4 is about 110 kbit/s for mono music).
bool writeOgg(const std::string& path, const Buffer& b, float quality = 0.4f);

// Writes the clip so that it decodes with the peak the generator gave it: lossy coding moves the peaks
// of noisy sounds by up to a decibel, so the clip is encoded, decoded and re-encoded at a corrected
// gain until the decoded peak is within a few hundredths of a decibel below the wanted one.
bool writeOggAtPeak(const std::string& path, const Buffer& b, float quality = 0.4f);

}  // namespace soundgen
