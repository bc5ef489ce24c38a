// HEADERS.DAT, which some offline readers put into a reply packet beside the reply file:
// ini-style sections, each named by the byte offset (in hexadecimal) of a message's header in
// the reply file ("[80]" for the first message), holding what the header has no room for
// (a long subject, a full address). When messages move in the reply file their sections must
// move with them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

inline constexpr char HeadersDatName[] = "HEADERS.DAT";

// Where each message header went: old offset to new offset, or to Removed for a message that
// is gone.
inline constexpr uint64_t RemovedOffset = UINT64_MAX;
using TOffsetMoves = std::unordered_map<uint64_t, uint64_t>;

// Text with each section of a moved message renamed to its new offset (in the case of hex
// digits it had), the sections of removed messages dropped, and every other line (anything
// before the first section, sections that name no message) kept byte for byte.
std::string MoveHeaderSections(std::string_view Text, const TOffsetMoves& Moves);
