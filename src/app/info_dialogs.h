// The three information dialogs: welcome (at start-up), About, and "What Korla Mail Does".
#pragma once

#include <cstdint>
#include <string>

// The command that ended it: cmQuit when the user quit from it with Alt+X.
uint16_t ShowWelcome();
void ShowAbout();
void ShowHelpOverview();

// The texts, with 0x0D line breaks and 0x03 centring marks.
std::string WelcomeText();
std::string AboutText();
std::string HelpOverviewTexts(int Which);  // 0, 1, 2: first, second, third text
