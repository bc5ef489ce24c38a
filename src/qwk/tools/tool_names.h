// The archiver programs that make and read reply packets (Info-ZIP), looked up along PATH.
#pragma once

namespace qwk_tools {
inline constexpr char ZipProgram[] = "zip";
inline constexpr char UnzipProgram[] = "unzip";
}  // namespace qwk_tools
