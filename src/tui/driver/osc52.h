// Handing copied text to the terminal's clipboard with the OSC 52 control sequence
// (ESC ] 52 ; c ; <base64> BEL), which xterm, tmux, kitty, foot, WezTerm and others take,
// also over ssh. Whether it is sent:
//   - the program's clipboard variable (program_names.h) = osc52 (always), off (never) or
//     auto, when set;
//   - else ClipboardSetting (the settings file's "clipboard" key);
//   - auto: when the terminal's terminfo entry has the Ms capability.
#pragma once

#include <string>
#include <string_view>

enum class TClipboardMode { Auto, Osc52, Off };

// The settings file's choice (Auto unless the program sets it).
extern TClipboardMode ClipboardSetting;

// "auto", "osc52", "off"; false for anything else.
bool ParseClipboardMode(std::string_view Text, TClipboardMode& Mode);
// Whether to send, from the variable, the setting and whether the entry has Ms.
bool Osc52Wanted(const char* EnvValue, TClipboardMode Setting, bool TermHasMs);

// Base64 (RFC 4648, with padding).
std::string Base64(std::string_view Bytes);
// The sequence for Utf8Text: the entry's Ms string with "c" and the base64 text as its two
// string parameters (%p1%s, %p2%s), or the xterm form when Ms is empty or has any other
// parameter code. Empty when the text is larger than terminals take (MaxOsc52Bytes).
std::string Osc52Sequence(std::string_view Ms, std::string_view Utf8Text);
inline constexpr size_t MaxOsc52Bytes = 74994;  // 100,000 bytes of base64, tmux's and xterm's bound
// CP437 text as it goes to the system clipboard: UTF-8, CR LF as LF.
std::string ClipboardUtf8(std::string_view Cp437);
