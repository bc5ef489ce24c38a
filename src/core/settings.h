// Settings kept in one place: the default QWK packet name and telephone numbers (form
// ### ###-####).
#pragma once

namespace settings {
// The default QWK packet name: the reply packet is <QwkName>.REP.
inline constexpr char QwkName[] = "ZRK";
// The list keeper's board, QUENDRAVIK: addressed in every upload and named in Help.
inline constexpr char ListKeeperPhone[] = "555 014-7200";
// The default home board ZRK.
inline constexpr char HomeBoardPhone[] = "555 019-3377";
}  // namespace settings
