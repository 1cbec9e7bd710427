#pragma once

// How the desktop knows a program: the id of its desktop entry and AppStream metainfo
// (packaging/desktop, packaging/metainfo) and the name of its icon.
struct TProgramIdentity {
    const char* DesktopFileName;  // "org.quorvane.Quorvane" for org.quorvane.Quorvane.desktop
    const char* IconName;         // the icon theme's name, and ":/icons/NAME.svg" built in
};

inline constexpr TProgramIdentity kQuorvaneIdentity{"org.quorvane.Quorvane", "quorvane"};
inline constexpr TProgramIdentity kCarbelinIdentity{"org.quorvane.Carbelin", "carbelin"};

// Ties the program's windows to its desktop entry, so the desktop groups them under the
// entry, and gives every window the program's icon: the icon theme's when installed, else
// the one built into the program.
void SetProgramIdentity(const TProgramIdentity& identity);
