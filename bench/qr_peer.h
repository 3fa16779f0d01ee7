#pragma once
// The peer QR encoder behind a plain function: its header's names clash with ours.
#include <cstddef>
#include <cstdint>

// Encodes the bytes at level M in byte mode from `version` up; the version of the symbol
// made, 0 on failure. The symbol is made whole and given back.
int PeerEncodeLevelM(const uint8_t* bytes, size_t size, int version);
