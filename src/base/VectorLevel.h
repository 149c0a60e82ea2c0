#pragma once

// The vector instructions the pixel kernels may use, chosen at run time from what the CPU has.
enum class TVectorLevel {
    Portable = 0,   // plain C++, every CPU
    Ssse3 = 1,      // 16-byte shuffles
    Avx2 = 2,       // 32-byte integer arithmetic and shuffles within 16-byte lanes
    Avx512Vbmi = 3, // 64-byte permutes of bytes
};

// The highest level this CPU offers, within the limit set below.
TVectorLevel VectorLevel();

// Caps VectorLevel() (default: no cap), so that every kernel can be compared with the plain one
// on the same machine. Set it while no routine runs.
void SetVectorLevelLimit(TVectorLevel limit);
