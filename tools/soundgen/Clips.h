#pragma once
// Every clip the generator makes, by resource path.
#include <string>
#include <vector>

#include "tools/soundgen/Dsp.h"

namespace soundgen {

struct ClipDef {
    std::string path;  // resource path, e.g. "sounds/horn"; written as <path>.wav
    bool loop;         // made to repeat without a seam
    Buffer (*make)();  // returns the finished clip (levels set)
};

std::vector<ClipDef> effectClips();
std::vector<ClipDef> musicClips();

}  // namespace soundgen
