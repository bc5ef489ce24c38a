// The three information dialogs: welcome (at start-up), About, and "What Korla Mail Does".
#pragma once

#include <string>

void ShowWelcome();
void ShowAbout();
void ShowHelpOverview();

// The texts, with 0x0D line breaks and 0x03 centring marks.
std::string WelcomeText();
std::string AboutText();
std::string HelpOverviewTexts(int which);  // 0, 1, 2: first, second, third text
