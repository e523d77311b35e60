// Reading WAV sound files into the one sample format the sound device plays: 16-bit mono at
// kWaveRate. Integer PCM of 8, 16, 24 or 32 bits and 32-bit float are read, with any number of
// channels (mixed down) and any sample rate (resampled linearly). Anything else, and any file
// that is cut short or malformed, is refused, never read past its end.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kWaveRate = 44100;
// The longest sound kept, in seconds of kWaveRate samples; a longer one is cut.
inline constexpr int kWaveMaxSeconds = 60;

// Decodes the bytes of a WAV file into out. False (out empty) when they are no WAV file this
// reader takes.
bool decode_wave(std::string_view bytes, std::vector<int16_t>& out);

// Reads and decodes a file named as the sound table names it (through the path resolver);
// only a plain file is opened. False when it cannot be read or decoded.
bool load_wave(const std::string& file, std::vector<int16_t>& out);
