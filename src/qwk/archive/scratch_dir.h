// Scratch directories in the current directory, named .kormail-<kind>-XXXXXX, in which the
// archivers do their work so that the reply file and the packet are only replaced once the
// result has been checked.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

// Makes a new scratch directory of Kind ("unpack" or "pack"), with the process id of its
// maker in its file .owner; its name, or why not.
// Dir: where it is made (the current directory by default).
TResultOf<std::string> MakeScratchDir(std::string_view Kind, const std::string& Dir = ".");

// Removes a scratch directory and the files in it, never following a link: a link is
// removed as a link, and a directory inside is left (so the scratch directory stays too).
void RemoveScratchDir(const std::string& Name);

// Removes the scratch directories that a killed run left in the current directory: only
// entries named like ours, only directories (not links) owned by this user, only those whose
// recorded owner no longer runs (another copy's live directory stays).
void RemoveLeftScratchDirs();

// For the listing's directories <Dir>/kormail-list-XXXXXX: records this process as the
// owner of one just made, and removes those that a killed listing left in Dir (only
// directories owned by this user whose recorded owner no longer runs).
void MarkScratchOwner(const std::string& Name);
void RemoveLeftListDirs(const std::string& Dir);

// Whether Name is the name of a scratch directory of ours.
bool IsScratchName(std::string_view Name);

// Text (a tool's or a step's failure) without the scratch directory Scratch in it: a path
// inside it is named by its last part, the directory itself as "a scratch directory".
std::string HideScratchPath(std::string Text, const std::string& Scratch);
