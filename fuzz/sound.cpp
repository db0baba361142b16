// Sound files: the input is a WAV or Ogg Vorbis file's bytes, decoded by the one its content names, as
// the clip library does.
#include <cstring>
#include <span>
#include <string>

#include "engine/sound/AudioClip.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const std::span<const uint8_t> bytes(data, size);
    eng::ClipPtr clip = size >= 4 && std::memcmp(data, "OggS", 4) == 0
                            ? eng::decodeOggVorbis(bytes, "fuzz", error)
                            : eng::decodeWav(bytes, "fuzz", error);
    if (clip && clip->samples().size() % static_cast<size_t>(clip->channels()) != 0) __builtin_trap();
    return 0;
}
