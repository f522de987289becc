/*
 * Keeps in one place the strings shared by the exported constants, the number parsing, the log and
 * the folder paths.
 */
#pragma once

// The keys and words of custom-media information files and media logs.
namespace quillon::keys {

// The equals sign belongs to the key: the log reader skips exactly the key's length, and trim
// strips the sign along with the letters.
inline constexpr const char *kFirm = "Firm=";
inline constexpr const char *kMIT = "MIT=";
inline constexpr const char *kSN = "SN=";
inline constexpr const char *kFormat = "Format=";
inline constexpr const char *kMediaDBPath = "MediaDBPath=";
inline constexpr const char *kAppPath = "AppPath=";
inline constexpr const char *kBase = "Base";
inline constexpr const char *kAlternative = "Alternative";
inline constexpr const char *kIgnore = "Ignore";
inline constexpr const char *kNotCustom = "(Not Custom)";
inline constexpr const char *kCanonDir = "Canon";
inline constexpr const char *kQuillonDir = "QUILLON";
inline constexpr const char *kPrnMediaInfoDir = "PrnMediaInfo";

} // namespace quillon::keys
