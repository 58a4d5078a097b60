#pragma once

#include <string_view>

// The program's build constants, in one place.

inline constexpr std::string_view VersionText = "0.5.2";
// The version text without its points; compared with the update server's
// version folders and written into settings and project files.
inline constexpr int VersionNumber = 52;
inline constexpr std::string_view NoticeText = "\u00A9 2026 Quorvel Software";
// Relative to the program folder.
inline constexpr std::string_view UserGuideFile = "help/user_guide.pdf";
inline constexpr std::string_view HomePageAddress = "https://www.quorvel.com/";
inline constexpr std::string_view SupportEmailAddress = "support@quorvel.com";
