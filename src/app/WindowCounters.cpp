/*
 * Hands out each counter's present value before stepping it, so numbering starts at "New 0" and
 * offsets at 0.
 */
#include "app/WindowCounters.h"

std::string TWindowCounters::NextNewImageName() {
    std::string name = "New " + std::to_string(newName_);
    newName_ = newName_ >= 99 ? 0 : newName_ + 1;
    return name;
}

int TWindowCounters::NextCascadeOffset() {
    int offset = 22 * cascade_;
    cascade_ = cascade_ >= 7 ? 0 : cascade_ + 1;
    return offset;
}
